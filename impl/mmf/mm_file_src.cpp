// The factory of file sources, and the source that finds out a file's type by trying them.
#include "impl/mmf/kdx_source.h"
#include "impl/mmf/mpeg_source.h"
#include "impl/mmf/wav_source.h"

#include <qo/fs.h>

#include <array>

namespace vek::mmf {
namespace impl {

FileSource::FileSource(const boost::shared_ptr<qo::func::IIO>& io) : _io(io) {
    QO_ASSERT(io);
}

namespace {

std::array<MMFileType, 3> orderOfTries(const qo::func::IIO& io) {
    const auto* file = dynamic_cast<const qo::fs::IFile*>(&io);
    const qo::String extension = file ? file->path().getExtension().toLower() : "";
    if (extension == ".mp3" || extension == ".mp2" || extension == ".mp1")
        return {MM_FILE_TYPE_MPEG, MM_FILE_TYPE_KDX, MM_FILE_TYPE_WAV};
    if (extension == ".wav")
        return {MM_FILE_TYPE_WAV, MM_FILE_TYPE_KDX, MM_FILE_TYPE_MPEG};
    return {MM_FILE_TYPE_KDX, MM_FILE_TYPE_WAV, MM_FILE_TYPE_MPEG};
}

class AutoSource final : public FileSource {
public:
    using FileSource::FileSource;

    MMFileType type() const override { return _inner ? _inner->type() : MM_FILE_TYPE_AUTO; }
    void close() override { _inner.reset(); }
    bool opened() const override { return _inner != nullptr; }

    Format format() const override { return _inner ? _inner->source()->format() : Format{}; }
    unsigned read(void* buffer, unsigned bytes) override { return _inner ? _inner->source()->read(buffer, bytes) : 0; }

    uint64_t size() override { return _inner ? _inner->randomAccess()->size() : 0; }
    bool seek(uint64_t position) override { return _inner && _inner->randomAccess()->seek(position); }
    uint64_t position() override { return _inner ? _inner->randomAccess()->position() : 0; }

private:
    bool load() override {
        for (const MMFileType candidate : orderOfTries(*io())) {
            _inner = New(io(), candidate);
            if (_inner->open())
                return true;
        }
        return false;
    }

    boost::shared_ptr<IMMFileSource> _inner;
};

} // namespace
} // namespace impl

boost::shared_ptr<IMMFileSource> IMMFileSource::New(boost::shared_ptr<qo::func::IIO> io, MMFileType type) {
    switch (type) {
    case MM_FILE_TYPE_AUTO:
        return boost::make_shared<impl::AutoSource>(io);
    case MM_FILE_TYPE_KDX:
        return boost::make_shared<impl::KdxSource>(io);
    case MM_FILE_TYPE_WAV:
        return boost::make_shared<impl::WavSource>(io);
    case MM_FILE_TYPE_MPEG:
        return boost::make_shared<impl::MpegSource>(io);
    default:
        return nullptr;
    }
}

} // namespace vek::mmf
