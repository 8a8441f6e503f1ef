#pragma once

#include "impl/mmf/acm.h"
#include "impl/mmf/file_source.h"
#include "impl/mmf/mmio.h"

namespace vek::mmf::impl {

/// Reads a RIFF "WAVE" file. Positions count the bytes of its "data" chunk.
class WavSource final : public FileSource {
public:
    using FileSource::FileSource;

    MMFileType type() const override { return MM_FILE_TYPE_WAV; }
    void close() override;
    bool opened() const override { return _mmio.opened(); }

    Format format() const override { return _format; }
    unsigned read(void* buffer, unsigned bytes) override;

    /// As the header states it, even when the file is cut short.
    uint64_t size() override { return _data.cksize; }
    /// Moves to the start of the block that holds `position`.
    bool seek(uint64_t position) override;
    uint64_t position() override { return _mmio.position() - _data.dataOffset; }

private:
    bool load() override;
    bool descend(MmioChunk& chunk, const MmioChunk* parent, MmioFlag search);
    bool readFormat(const MmioChunk& chunk);

    unsigned readStored(void* buffer, unsigned bytes);
    unsigned readFrames(void* buffer, unsigned bytes);
    unsigned readExpanded(uint8_t* buffer, unsigned bytes);

    Mmio _mmio;
    codec::impl::ACMWrap _acm; ///< Open for a compressed file only.
    MmioChunk _data;
    uint64_t _wholeFramesEnd = 0; ///< Of the data, at the end of the last sample frame that the file holds in full.
    uint32_t _blockAlign = 0;
    Format _format;
};

} // namespace vek::mmf::impl
