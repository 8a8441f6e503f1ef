#pragma once

#include <cstdint>

namespace vek {

/// The result of an entry point of the MPEG audio decoder or encoder.
enum MpaStatus : int32_t {
    MPA_STATUS_OK = 0,
    MPA_STATUS_NEED_MORE_DATA = 1, ///< The frame, or the tag before it, does not lie whole in the input.
    MPA_STATUS_NO_MEMORY = 3,
    MPA_STATUS_BAD_FRAME = 4,
    MPA_STATUS_NULL_ARGUMENT = 5,
    MPA_STATUS_NO_FRAME = 6,         ///< The rest of the input holds no acceptable header.
    MPA_STATUS_TOO_MANY_SAMPLES = 7, ///< The frame has more than two channels.
    MPA_STATUS_BAD_PARAMETER = 8,
    MPA_STATUS_BAD_LAYER = 9,
    MPA_STATUS_END_OF_STREAM = 10, ///< The encoder holds nothing more to emit.
};

} // namespace vek
