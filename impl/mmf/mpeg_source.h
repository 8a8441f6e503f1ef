#pragma once

#include "codecs/mpa/common/frame_header.h"
#include "impl/mmf/file_source.h"

#include <qo/util.h>

#include <optional>
#include <vector>

namespace vek::mmf::impl {

/// Plays an MPEG audio file in the format of its first frame. Positions count the file's bytes from that frame, and run
/// ahead of the audio that was delivered.
class MpegSource final : public FileSource {
public:
    using FileSource::FileSource;

    MMFileType type() const override { return MM_FILE_TYPE_MPEG; }
    void close() override;
    bool opened() const override { return !_decoder.empty(); }

    Format format() const override { return _format; }
    unsigned read(void* buffer, unsigned bytes) override;

    uint64_t size() override { return opened() ? _access->size() - _firstFrame : 0; }
    uint64_t position() override { return opened() ? _access->position() - _firstFrame : 0; }

    /// What was read before is still played; the decoder then finds the next frame by itself.
    bool seek(uint64_t position) override;

private:
    bool load() override;

    std::optional<uint64_t> findFirstFrame(MpaFrameHeader& header);
    std::optional<uint64_t> findSync(uint64_t& window, MpaFrameHeader& header);
    uint64_t skipTags();

    unsigned decodeMore();
    unsigned keepFrame(int16_t* pcm);
    bool readMore();

    IRandomAccess* _access = nullptr; ///< The other face of the stream.
    std::vector<uint8_t> _decoder;
    uint64_t _firstFrame = 0;
    boost::shared_ptr<qo::util::IPipeBuffer> _input;
    boost::shared_ptr<qo::util::IPipeBuffer> _output;
    Format _format;
};

} // namespace vek::mmf::impl
