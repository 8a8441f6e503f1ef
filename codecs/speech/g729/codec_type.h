// What the states of the encoder and the decoder have in common.
#pragma once

#include "codecs/speech/owned_state.h"

namespace vek {

/// The bytes of work block that either state needs.
inline constexpr size_t kG729WorkBlockBytes = 14376;

// A codec type is 0 to 4. All but the reduced one mean the same.
inline constexpr int32_t kG729FullCodec = 0;
inline constexpr int32_t kG729ReducedCodec = 1;

/// The answer of the encoder's or the decoder's size query; 0 for what is not a codec type.
inline uint32_t g729StateBytes(CodecStatus (*sizeQuery)(int32_t, uint32_t*), int32_t type = kG729FullCodec) {
    uint32_t size = 0;
    sizeQuery(type, &size);
    return size;
}

} // namespace vek

namespace vek::g729 {

/// The checks of a size query and of an init.
constexpr CodecStatus checkCodecType(const void* pointer, int32_t type) {
    if (!pointer)
        return CODEC_STATUS_NULL_POINTER;
    return type >= 0 && type <= 4 ? CODEC_STATUS_OK : CODEC_STATUS_BAD_ARGUMENT;
}

} // namespace vek::g729
