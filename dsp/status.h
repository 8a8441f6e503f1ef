#pragma once

#include <cstdint>

namespace vek {

/// The result of a primitive. A positive code is a warning: every element was processed, and something special was met
/// on the way. A negative code is an error; when an argument caused it, no output was written.
enum DspStatus : int32_t {
    DSP_STATUS_OK = 0,

    DSP_STATUS_WARN_MISALIGNED = 2,
    DSP_STATUS_WARN_SQRT_NEGATIVE = 3,
    DSP_STATUS_WARN_DIVIDE_BY_ZERO = 6,
    DSP_STATUS_WARN_LOG_ZERO = 7,
    DSP_STATUS_WARN_LOG_NEGATIVE = 8,
    DSP_STATUS_WARN_SATURATED = 12,
    DSP_STATUS_WARN_UNSTABLE = 13,

    DSP_STATUS_BAD_ARGUMENT = -5,
    DSP_STATUS_BAD_SIZE = -6,
    DSP_STATUS_OUT_OF_RANGE = -7,
    DSP_STATUS_NULL_POINTER = -8,
    DSP_STATUS_NO_MEMORY = -9,
    DSP_STATUS_DIVIDE_BY_ZERO = -10,
    DSP_STATUS_BAD_LAG = -11,
    DSP_STATUS_BAD_SCALE_FACTOR = -13,
    DSP_STATUS_BAD_FFT_ORDER = -15,
    DSP_STATUS_BAD_FFT_FLAG = -16,
    DSP_STATUS_WRONG_KIND = -17,
    DSP_STATUS_BAD_FILTER_ORDER = -25,
    DSP_STATUS_BAD_PHASE = -30,
    DSP_STATUS_BAD_FACTOR = -31,
    DSP_STATUS_BAD_SHIFT = -32,
    DSP_STATUS_BAD_CHANNEL_COUNT = -53,
    DSP_STATUS_BAD_HUFFMAN_ARGUMENT = -127,
    DSP_STATUS_BAD_HUFFMAN_CODE = -129,
    DSP_STATUS_BAD_BIT_POSITION = -193,
};

/// The tag by which a function recognises the tables or state record that it is given.
enum DspRecordKind : uint32_t {
    DSP_RECORD_KIND_NONE = 0,
    DSP_RECORD_KIND_FFT_COMPLEX = 4,
    DSP_RECORD_KIND_FFT_REAL = 6,
    DSP_RECORD_KIND_MDCT_FORWARD = 55,
    DSP_RECORD_KIND_MDCT_INVERSE = 56,
    DSP_RECORD_KIND_IIR_DIRECT = 0x49493031,
    DSP_RECORD_KIND_HUFFMAN_ENCODE = 0x434D415F,
    DSP_RECORD_KIND_HUFFMAN_DECODE = 0x434D4160,
    DSP_RECORD_KIND_SYNTHESIS_BANK = 0x434D4167,
    DSP_RECORD_KIND_ANALYSIS_BANK = 0x434D4168,
};

template <class... Pointee>
constexpr bool anyNull(Pointee*... pointers) {
    return ((pointers == nullptr) || ...);
}

} // namespace vek
