/*
 * Converts PCM one sample at a time: `load` brings a sample to the output's scale, `convert`
 * arranges the channels, and `store` writes it in the output's width.
 */
#include "impl/dsp/pcm_block.h"

#include "dsp/byte_order.h"

namespace vek::dsp {
namespace {

constexpr int kByteSilence = 128;

/// A sample of the input, as a signed number on the output's scale.
template <unsigned InBits, unsigned OutBits>
int load(const void* pcm, size_t index) {
    // Widening multiplies by 256, so 0 becomes -32768 and 255 becomes 32512.
    if constexpr (InBits == 8)
        return (static_cast<const uint8_t*>(pcm)[index] - kByteSilence) << (OutBits - 8);
    else
        return loadSample(pcm, index) >> (16 - OutBits);
}

template <unsigned Bits>
void store(void* pcm, size_t index, int sample) {
    if constexpr (Bits == 8)
        static_cast<uint8_t*>(pcm)[index] = static_cast<uint8_t>(sample + kByteSilence);
    else
        storeSample(pcm, index, static_cast<int16_t>(sample));
}

template <unsigned InBits, unsigned OutBits>
void convert(size_t frames, unsigned inChannels, const void* in, void* out, unsigned outChannels) {
    const auto sample = [in](size_t index) { return load<InBits, OutBits>(in, index); };
    // Equal channel counts are copied straight through, whatever they are. The other branches
    // assume one channel on one side and two on the other.
    if (inChannels == outChannels) {
        for (size_t i = 0; i < frames * inChannels; ++i)
            store<OutBits>(out, i, sample(i));
    } else if (inChannels == 1) {
        for (size_t i = 0; i < frames; ++i) {
            const int mono = sample(i);
            store<OutBits>(out, 2 * i, mono);
            store<OutBits>(out, 2 * i + 1, mono);
        }
    } else {
        // The mean is taken after narrowing: 255 and 257 become 0 and 1 in 8 bits, and their mean
        // 0.
        for (size_t i = 0; i < frames; ++i)
            store<OutBits>(out, i, (sample(2 * i) + sample(2 * i + 1)) >> 1);
    }
}

} // namespace

void convertPcmBlock(unsigned frames, unsigned inChannels, const void* in, unsigned inBits, void* out,
                     unsigned outChannels, unsigned outBits) {
    // A width other than 8 is treated as 16.
    const auto fromBytes = outBits == 8 ? convert<8, 8> : convert<8, 16>;
    const auto fromWords = outBits == 8 ? convert<16, 8> : convert<16, 16>;
    (inBits == 8 ? fromBytes : fromWords)(frames, inChannels, in, out, outChannels);
}

} // namespace vek::dsp
