// Fills and copies, and the loops on which the other vector primitives are built.
//
// Every primitive takes its inputs, then its outputs, and counts lengths in elements. It checks for null pointers
// first, then for a length below 1, then the rest, and writes nothing when a check fails.
//
// The vector primitives are inline: with a fixed length the checks fold away, and inside `withWidestVectors` the loops
// become AVX2 code.
#pragma once

#include "dsp/status.h"

#include <cstring>

namespace vek {

template <class... Element>
constexpr DspStatus checkVectors(int32_t len, Element*... pointers) {
    if (anyNull(pointers...))
        return DSP_STATUS_NULL_POINTER;
    return len < 1 ? DSP_STATUS_BAD_SIZE : DSP_STATUS_OK;
}

namespace detail {

/// Runs `work` if the vectors pass their checks.
template <class Work, class... Element>
inline DspStatus checked(const Work& work, int32_t len, Element*... pointers) {
    const DspStatus status = checkVectors(len, pointers...);
    if (status == DSP_STATUS_OK)
        work();
    return status;
}

/// dst[i] = operation(src[i]...)
template <class Operation, class Out, class... In>
inline DspStatus map(const Operation& operation, int32_t len, Out* dst, const In*... src) {
    if (const DspStatus status = checkVectors(len, dst, src...))
        return status;
    for (int32_t i = 0; i < len; ++i)
        dst[i] = static_cast<Out>(operation(src[i]...));
    return DSP_STATUS_OK;
}

template <class Element>
inline DspStatus fill(Element val, Element* dst, int32_t len) {
    return map([val] { return val; }, len, dst);
}

template <class Element>
inline DspStatus copy(const Element* src, Element* dst, int32_t len) {
    return checked([=] { std::memcpy(dst, src, len * sizeof(Element)); }, len, src, dst);
}

template <class Element>
inline DspStatus move(const Element* src, Element* dst, int32_t len) {
    return checked([=] { std::memmove(dst, src, len * sizeof(Element)); }, len, src, dst);
}

} // namespace detail

inline DspStatus vecZeroU8(uint8_t* dst, int32_t len) {
    return detail::fill<uint8_t>(0, dst, len);
}

inline DspStatus vecZeroI16(int16_t* dst, int32_t len) {
    return detail::fill<int16_t>(0, dst, len);
}

inline DspStatus vecZeroF32(float* dst, int32_t len) {
    return detail::fill<float>(0, dst, len);
}

inline DspStatus vecSetI16(int16_t val, int16_t* dst, int32_t len) {
    return detail::fill(val, dst, len);
}

inline DspStatus vecSetI32(int32_t val, int32_t* dst, int32_t len) {
    return detail::fill(val, dst, len);
}

inline DspStatus vecSetF32(float val, float* dst, int32_t len) {
    return detail::fill(val, dst, len);
}

// The vectors of a copy must not overlap; those of a move may.

inline DspStatus vecCopyU8(const uint8_t* src, uint8_t* dst, int32_t len) {
    return detail::copy(src, dst, len);
}

inline DspStatus vecCopyI16(const int16_t* src, int16_t* dst, int32_t len) {
    return detail::copy(src, dst, len);
}

inline DspStatus vecCopyF32(const float* src, float* dst, int32_t len) {
    return detail::copy(src, dst, len);
}

inline DspStatus vecMoveI16(const int16_t* src, int16_t* dst, int32_t len) {
    return detail::move(src, dst, len);
}

inline DspStatus vecMoveF32(const float* src, float* dst, int32_t len) {
    return detail::move(src, dst, len);
}

} // namespace vek
