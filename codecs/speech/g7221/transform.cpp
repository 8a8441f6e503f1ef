// A transform of length M is two of length M/2, on the sums and on the differences of neighbouring values, whose
// results are rotated into each other. At length 10 a matrix does the rest.
//
// The blocks of one level are interleaved: value j of block b of B lies at j * B + b. All blocks go through the same
// steps, so the innermost loops run across them and become vector instructions.
#include "codecs/speech/g7221/transform.h"

#include "codecs/speech/g7221/transform_tables.h"
#include "dsp/constant_math.h"
#include "dsp/fixed_point.h"
#include "dsp/simd.h"
#include "dsp/vector_integer.h"

namespace vek {
namespace {

using namespace g7221;

constexpr int kCoreLength = 10;

/// Row k and column n hold cos(pi (2k + 1)(2n + 1) / 40) times the gain, in Q15.
constexpr auto coreMatrix(double gain) {
    return constant::tabulate<int16_t, kCoreLength * kCoreLength>([gain](int i) {
        const int k = i / kCoreLength;
        const int n = i % kCoreLength;
        const double value = 32768 * gain * constant::cosPi((2 * k + 1) * (2 * n + 1) / (4.0 * kCoreLength));
        return value < 0 ? value - 0.5 : value + 0.5;
    });
}

/// Halves its values on the way down.
struct Forward {
    static constexpr auto kCore = coreMatrix(0.32);
    static constexpr const auto& kRotations = kForwardRotations;
    static constexpr int kRotationBits = 15;

    static int16_t narrow(int32_t sum) { return static_cast<int16_t>(sum >> 1); }
};

/// Halves them only at the first level.
struct Inverse {
    static constexpr auto kCore = coreMatrix(0.9);
    static constexpr const auto& kRotations = kInverseRotations;
    static constexpr int kRotationBits = 14;

    static int16_t narrow(int32_t sum) { return saturate16(sum); }
};

/// Each block becomes a block of sums and a reversed block of differences. `narrow(value, j)` makes 16 bits of the
/// sum, for an even j, or the difference, for an odd one, of the pair that holds value j.
template <int kLength, int kBlocks, class Narrow>
void split(const int16_t* in, int16_t* __restrict out, const Narrow& narrow) {
    for (int j = 0; j < kLength; j += 2) {
        const int16_t* pair = in + j * kBlocks;
        int16_t* sums = out + j * kBlocks;
        int16_t* differences = out + (kLength - 1 - j) * kBlocks;
        for (int b = 0; b < kBlocks; ++b) {
            sums[b] = narrow(pair[b] + pair[kBlocks + b], j);
            differences[b] = narrow(pair[b] - pair[kBlocks + b], j + 1);
        }
    }
}

template <class Direction, int kBlocks>
void multiplyByCore(const int16_t* in, int16_t* __restrict out) {
    for (int k = 0; k < kCoreLength; ++k)
        for (int b = 0; b < kBlocks; ++b) {
            int32_t sum = 0;
            for (int n = 0; n < kCoreLength; ++n)
                sum = addWrap32(sum, Direction::kCore[k * kCoreLength + n] * in[n * kBlocks + b]);
            out[k * kBlocks + b] = roundShiftSat16(sum, 15);
        }
}

/// A level's rotations, repeated for each block. At every other place the difference counts negatively.
template <class Direction, int kLength, int kBlocks>
constexpr auto kLevelFactors = [] {
    struct {
        std::array<int16_t, kLength / 2 * kBlocks> sumToFront, differenceToFront, sumToBack, differenceToBack;
    } factors{};
    for (int i = 0; i < kLength / 2 * kBlocks; ++i) {
        const int j = i / kBlocks;
        const Rotation rotation = Direction::kRotations[kLength / 2 - kCoreLength + j];
        const int sign = j % 2 == 0 ? 1 : -1;
        factors.sumToFront[i] = rotation.cosine;
        factors.differenceToFront[i] = static_cast<int16_t>(-sign * rotation.minusSine);
        factors.sumToBack[i] = rotation.minusSine;
        factors.differenceToBack[i] = static_cast<int16_t>(sign * rotation.cosine);
    }
    return factors;
}();

/// Joins the transformed sums and differences into blocks of `kLength`, filling them from both ends.
template <class Direction, int kLength, int kBlocks>
void rotate(const int16_t* in, int16_t* __restrict out) {
    constexpr int kPairs = kLength / 2 * kBlocks;
    std::array<int16_t, kPairs> sums;
    std::array<int16_t, kPairs> differences;
    for (int i = 0; i < kPairs; i += kBlocks) {
        std::memcpy(&sums[i], in + 2 * i, kBlocks * sizeof(int16_t));
        std::memcpy(&differences[i], in + 2 * i + kBlocks, kBlocks * sizeof(int16_t));
    }
    const auto& factors = kLevelFactors<Direction, kLength, kBlocks>;
    constexpr int kBits = Direction::kRotationBits;
    std::array<int16_t, kPairs> back;
    for (int i = 0; i < kPairs; ++i) {
        out[i] =
            roundShiftSat16(sums[i] * factors.sumToFront[i] + differences[i] * factors.differenceToFront[i], kBits);
        back[i] = roundShiftSat16(sums[i] * factors.sumToBack[i] + differences[i] * factors.differenceToBack[i], kBits);
    }
    for (int i = 0; i < kPairs; i += kBlocks)
        std::memcpy(out + 2 * kPairs - kBlocks - i, &back[i], kBlocks * sizeof(int16_t));
}

/// Transforms the blocks in `data` into `out`, and leaves rubbish in `data`.
template <class Direction, int kLength, int kBlocks>
void transformBlocks(int16_t* data, int16_t* out) {
    if constexpr (kLength == kCoreLength) {
        multiplyByCore<Direction, kBlocks>(data, out);
    } else {
        split<kLength, kBlocks>(data, out, [](int32_t value, int) { return Direction::narrow(value); });
        transformBlocks<Direction, kLength / 2, 2 * kBlocks>(out, data);
        rotate<Direction, kLength, kBlocks>(data, out);
    }
}

template <int kLength>
void transformForward(const int16_t* in, int16_t* out) {
    std::array<int16_t, kLength> data;
    if constexpr (kLength == kAnalysisBias320.size())
        vecAddI16(in, kAnalysisBias320.data(), data.data(), kLength);
    else
        vecCopyI16(in, data.data(), kLength);
    transformBlocks<Forward, kLength, 1>(data.data(), out);
}

template <size_t kLength>
void transformInverse(const std::array<int16_t, kLength>& bias, const int16_t* in, int16_t* out) {
    std::array<int16_t, kLength> halves;
    std::array<int16_t, kLength> transformed;
    split<kLength, 1>(in, halves.data(), [&](int32_t value, int j) { return saturate16((value + bias[j]) >> 1); });
    transformBlocks<Inverse, kLength / 2, 2>(halves.data(), transformed.data());
    rotate<Inverse, kLength, 1>(transformed.data(), out);
}

} // namespace

DspStatus g7221DctForward(const int16_t* in, int16_t* out, int32_t length) {
    if (const DspStatus status = checkFrames(length, in, out))
        return status;
    if (length == k16kHz.frameSamples)
        withWidestVectors([=] { transformForward<k16kHz.frameSamples>(in, out); });
    else
        withWidestVectors([=] { transformForward<k32kHz.frameSamples>(in, out); });
    return DSP_STATUS_OK;
}

DspStatus g7221DctInverse(const int16_t* in, int16_t* out, int32_t length) {
    if (const DspStatus status = checkFrames(length, in, out))
        return status;
    if (length == k16kHz.frameSamples)
        withWidestVectors([=] { transformInverse(kSynthesisBias320, in, out); });
    else
        withWidestVectors([=] { transformInverse(kSynthesisBias640, in, out); });
    return DSP_STATUS_OK;
}

} // namespace vek
