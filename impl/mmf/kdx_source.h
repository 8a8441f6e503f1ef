#pragma once

#include "impl/mmf/file_source.h"
#include "impl/mmf/kdx_raw.h"

#include <qo/util.h>

#include <span>

namespace vek::mmf::impl {

/// Plays a KDX file of one stream, or of two mixed into one. Positions are those of the reader.
class KdxSource final : public FileSource {
public:
    using FileSource::FileSource;

    MMFileType type() const override { return MM_FILE_TYPE_KDX; }
    void close() override;
    bool opened() const override { return _reader->opened(); }

    Format format() const override { return _codec.format; }
    unsigned read(void* buffer, unsigned bytes) override;

    uint64_t size() override { return opened() ? _reader->randomAccess()->size() : 0; }
    bool seek(uint64_t position) override;
    uint64_t position() override { return opened() ? _reader->randomAccess()->position() : 0; }

private:
    struct Stream {
        boost::shared_ptr<codec::IVocoder> decoder;
        boost::shared_ptr<qo::util::IPipeBuffer> pcm; ///< Decoded, not yet mixed.
    };

    bool load() override;

    bool decodeMore();
    void decodeGroup();
    void decodeRecord(std::span<const uint8_t> record, const Stream& stream) const;
    void mix(unsigned bytes);

    const boost::shared_ptr<IKDXRawReader> _reader = IKDXRawReader::New(io());
    codec::VocoderInfo _codec;
    std::vector<Stream> _streams;
    boost::shared_ptr<qo::util::IPipeBuffer> _output;

    /// The reader has met the end or damage. A failed read or seek may leave it inside a record or a group, so only a
    /// seek that succeeds clears this.
    bool _exhausted = false;
};

} // namespace vek::mmf::impl
