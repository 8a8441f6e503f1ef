/*
 * Sets up work blocks and checks that a state is ready for use.
 */
#include "codecs/speech/codec_state.h"

namespace vek {

CodecScratch makeScratch(uint8_t* base, size_t size) {
    return base ? CodecScratch{base, base, base + size} : CodecScratch{};
}

CodecStatus checkState(const CodecStateHeader& header, CodecStateTag expected, const CodecScratch& scratch) {
    // Read as signed, so a size with its top bit set counts as uninitialised, like zero.
    if (static_cast<int32_t>(header.size) <= 0)
        return CODEC_STATUS_NOT_INITIALIZED;
    if (header.tag != expected)
        return CODEC_STATUS_BAD_ARGUMENT;
    return scratch.base ? CODEC_STATUS_OK : CODEC_STATUS_NOT_INITIALIZED;
}

} // namespace vek
