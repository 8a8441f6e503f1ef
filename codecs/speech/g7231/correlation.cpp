/*
 * Computes sliding sums of products and expresses both the convolution and the correlation with an
 * impulse response through them. Each caller pads its signal with zeros so that the sums can run
 * over a full subframe of weights without reading outside it.
 */
#include "codecs/speech/g7231/correlation.h"

#include "dsp/pair_products.h"

namespace vek::g7231 {
namespace {

/// Makes up to `kBlocks` blocks of outputs; one that would pass `count` moves back to end there. A pair of weights
/// meets the signal once for a block's even outputs, and one sample later for its odd ones.
template <class Pairs, int kBlocks>
void slideBlocks(const int16_t* weights, int taps, const int16_t* signal, int32_t* sums, int count) {
    using Sums = typename Pairs::Sums;
    constexpr int kBlock = 2 * Pairs::kSums;
    // The moved block overlaps its neighbour and stores the same values again. With blocks of 16
    // and a count of 60 they start at 0, 16, 32 and 44.
    const auto startOf = [count](int block) { return block < kBlocks - 1 ? block * kBlock : count - kBlock; };

    Sums even[kBlocks]{};
    Sums odd[kBlocks]{};
    for (int k = 0; k < taps; k += 2) {
        for (int block = 0; block < kBlocks; ++block) {
            const int16_t* samples = signal + startOf(block) + k;
            Pairs::multiplyAdd(even[block], samples, weights + k);
            Pairs::multiplyAdd(odd[block], samples + 1, weights + k);
        }
    }
    for (int block = 0; block < kBlocks; ++block)
        Pairs::storeInterleaved(sums + startOf(block), even[block], odd[block]);
}

} // namespace

void slideProducts(const int16_t* weights, int taps, const int16_t* signal, int32_t* sums, int count) {
    withWidestPairs([=]<class Pairs>(Pairs) {
        constexpr int kBlock = 2 * Pairs::kSums;
        constexpr int kBlocks = 4;
        int n = 0;
        for (; count - n > (kBlocks - 1) * kBlock; n += kBlocks * kBlock)
            slideBlocks<Pairs, kBlocks>(weights, taps, signal + n, sums + n, std::min(count - n, kBlocks * kBlock));
        // For the last block `count - n` may be less than a block, and it then starts before `n`.
        // Requiring one whole block in `count` keeps that start inside the arrays.
        for (; count >= kBlock && n < count; n += kBlock)
            slideBlocks<Pairs, 1>(weights, taps, signal + n, sums + n, std::min(count - n, kBlock));
        for (; n < count; ++n)
            sums[n] = g7231DotProduct32(weights, signal + n, taps);
    });
}

DspStatus g7231Convolve(const int16_t* x, const int16_t* h, int32_t* output, int count) {
    if (const DspStatus status = checkVectors(count, x, h, output))
        return status;
    if (count > kSubframeSamples)
        return DSP_STATUS_BAD_SIZE;
    // h[0] comes last and a shorter response has zeros in front, so output[0] is x[0] * h[0]
    // alone: the other weights meet the zeros before x.
    Subframe reversed{};
    std::reverse_copy(h, h + count, reversed.end() - count);
    std::array<int16_t, 2 * kSubframeSamples - 1> padded{};
    std::copy_n(x, count, &padded[kSubframeSamples - 1]);
    slideProducts(reversed.data(), kSubframeSamples, padded.data(), output, count);
    return DSP_STATUS_OK;
}

void correlateWithImpulse(const int16_t* target, const int16_t* h, WideSubframe& output) {
    // The zeros behind the target cut the response off at the end of the subframe.
    std::array<int16_t, 2 * kSubframeSamples - 1> padded{};
    std::copy_n(target, kSubframeSamples, padded.begin());
    slideProducts(h, kSubframeSamples, padded.data(), output.data(), kSubframeSamples);
}

} // namespace vek::g7231
