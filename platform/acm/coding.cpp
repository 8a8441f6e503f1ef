/*
 * Runs a one-block codec over many blocks in a row, and reads the extra bytes behind a format
 * record for the factories of the codings.
 */
#include "platform/acm/coding.h"

#include "dsp/byte_order.h"

#include <algorithm>

namespace vek::acm {

void BlockCoding::encode(const uint8_t* pcm, size_t blocks, uint8_t* coded) {
    // The ADPCM encoders OR their 4-bit codes into the block, so old bytes would spoil them.
    std::fill_n(coded, blocks * blockBytes, 0);
    for (size_t i = 0; i < blocks; ++i)
        encodeBlock(pcm + i * blockPcmBytes(), coded + i * blockBytes);
}

size_t BlockCoding::decode(const uint8_t* coded, size_t blocks, uint8_t* pcm) {
    size_t done = 0;
    while (done < blocks && decodeBlock(coded + done * blockBytes, pcm + done * blockPcmBytes()))
        ++done;
    return done;
}

std::span<const uint8_t> extraBytes(const WAVEFORMATEX& format) {
    return {reinterpret_cast<const uint8_t*>(&format + 1), format.cbSize};
}

std::optional<size_t> statedBlockFrames(const WAVEFORMATEX& format, size_t least, size_t capacity) {
    if (format.cbSize < sizeof(uint16_t))
        return capacity;
    const size_t stated = loadLittleEndian<uint16_t>(extraBytes(format).data());
    // GSM passes 320 for both bounds, so of the stated counts only 320 passes.
    if (stated < least || stated > capacity)
        return std::nullopt;
    return stated;
}

} // namespace vek::acm
