#include "codecs/mpa/encoder/layer1_encoder.h"

#include "codecs/mpa/encoder/subband_quantizer.h"
#include "codecs/mpa/encoder/subband_ranking.h"
#include "codecs/mpa/encoder/subband_writer.h"

namespace vek::mpa::encoder {
namespace {

constexpr int kKeptSamples = kPsychoSamples - kLayer1Slots * kSubbands;
constexpr int kLargestAllocation = 14;

/// In every subband allocation a gives codes of a + 1 bits.
constexpr AllocationTable kLayer1Table = [] {
    constexpr SubbandAllocation kRow{4, {0, 0, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}};
    return AllocationTable{kSubbands, constant::tabulate<SubbandAllocation, kSubbands>([=](int) { return kRow; })};
}();

void mpaL1AllocateBits(std::span<SubbandChannel> channels, const MpaStreamSetup& stream, int psySubbands) {
    int bitsLeft = 8 * (stream.frameLength - stream.header.headerBytes()) - allocationFieldBits({channels});
    SubbandRanking ranking(channels, psySubbands);
    while (const auto place = ranking.neediest()) {
        const int allocation = channels[place->channel].allocation[place->subband];
        // Leaving 0 pays for 2-bit codes and the scale factor, 24 + 6 = 30 bits; a later step adds
        // one bit to each of 12 samples.
        const int cost = allocation == 0 ? 2 * kLayer1Slots + kScaleFactorBits : kLayer1Slots;
        if (cost <= bitsLeft) {
            bitsLeft -= cost;
            ranking.allocate(*place, allocation + 1, allocation + 1 < kLargestAllocation);
        } else {
            // A step that does not fit closes only this place, so the loop goes on to the others
            // and still ends.
            ranking.allocate(*place, allocation, false);
        }
    }
}

void mpaL1QuantizeFrame(std::span<SubbandChannel> channels, const MpaStreamSetup& stream, int psySubbands) {
    mpaL1AllocateBits(channels, stream, psySubbands);
    for (SubbandChannel& channel : channels) {
        findScaleFactors(channel, 1, psySubbands);
        quantizeSamples(channel, channel.scaleFactors, 1);
    }
}

} // namespace

void mpaL1EncoderInit(Layer1Encoder& encoder, const MpaStreamSetup& stream, uint8_t* psychoArea) {
    mpaL12PsychoModelInit(encoder.model, stream, subbandsWorthCoding(stream), psychoArea);
    for (SubbandChannel& channel : encoder.channels)
        channel.table = &kLayer1Table;
}

int encodeFrame(Layer1Encoder& encoder, const MpaStreamSetup& stream, InputChannels& input, const int16_t* pcm,
                uint8_t* out) {
    const auto channels = std::span(encoder.channels).first(stream.channels);
    appendFrame(input, stream, pcm, kKeptSamples);
    mpaL1PsychoModel(encoder.model, input, channels);
    // The analysed frame starts 64 samples before the newest one, whose last 64 samples wait for
    // the next call.
    for (int channel = 0; channel < stream.channels; ++channel)
        analyseFrame(input[channel], stream, kKeptSamples - kLayer1Lag, channels[channel].samples.data());
    mpaL1QuantizeFrame(channels, stream, encoder.model.psySubbands);
    mpaL12WriteFrame(stream.header, {channels}, std::span(out, stream.frameLength));
    return stream.frameLength;
}

} // namespace vek::mpa::encoder
