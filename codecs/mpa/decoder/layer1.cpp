#include "codecs/mpa/decoder/layer1.h"

#include "codecs/mpa/common/allocation_tables.h"

namespace vek::mpa::decoder {
namespace {

constexpr int kAllocationBits = 4;

/// By allocation: from a sample as a fraction of 2^31 to the 16-bit scale. The allocation 15 is forbidden.
constexpr auto kMultipliers = constant::tabulate<float, 1 << kAllocationBits>([](int allocation) {
    // A sample of `allocation` + 1 bits has this many codes. For allocation 1 that is 4, and the
    // factor is 4/3 / 65536; the division takes 2^31 to 32768.
    const double codes = 2 << allocation;
    return allocation == 0 ? 0 : allocation == 15 ? 0.19 : codes / (codes - 1) / 65536;
});

struct Layer1Channel {
    std::array<uint8_t, kSubbands> allocation; ///< 0 for silence, else one less than the bits of a sample.
    std::array<uint8_t, kSubbands> scaleFactors;
    std::array<int32_t, kLayer1Slots * kSubbands> samples; ///< Fractions of 2^31.
};

/// The first bit of a code is its inverted sign.
int32_t readSample(BitReader& reader, int allocation) {
    // Needs an allocation above 0. With allocation 1 the codes 0, 1 and 2 become -2^30, 0 and
    // 2^30; for code 1 the carry falls off the top of the unsigned value, which gives the zero.
    const uint32_t code = reader.read(allocation + 1);
    return static_cast<int32_t>(((code ^ 1U << allocation) + 1) << (31 - allocation));
}

/// From the intensity bound on, the second channel has only scale factors of its own.
void mpaL1ReadFrame(BitReader reader, int bound, std::span<Layer1Channel> channels) {
    const Layer1Channel& first = channels.front();
    const auto borrows = [&](const Layer1Channel& channel, int subband) {
        return subband >= bound && &channel != &first;
    };

    // Counts the bits that one time slot takes from the stream; borrowed samples take none. The
    // sample loop uses it to tell whether a whole slot is still there.
    int slotBits = 0;
    for (int subband = 0; subband < kSubbands; ++subband) {
        for (Layer1Channel& channel : channels) {
            const bool borrowed = borrows(channel, subband);
            // The first channel comes first in the loop, so its allocation is already known when
            // the second borrows it.
            channel.allocation[subband] = borrowed ? first.allocation[subband] : reader.read(kAllocationBits);
            if (!borrowed && channel.allocation[subband] != 0)
                slotBits += channel.allocation[subband] + 1;
        }
    }
    for (int subband = 0; subband < kSubbands; ++subband)
        for (Layer1Channel& channel : channels)
            channel.scaleFactors[subband] = reader.read(channel.allocation[subband] ? kScaleFactorBits : 0);

    // A slot is read whole or not at all. The first that does not fit ends the loop, and it and
    // the later ones stay zero.
    for (int slot = 0; slot < kLayer1Slots && reader.bitsLeft() >= slotBits; ++slot) {
        for (int subband = 0; subband < kSubbands; ++subband) {
            const int i = slot * kSubbands + subband;
            // Borrowed samples are copied before scaling, so the second channel can still apply
            // its own scale factor to them.
            for (Layer1Channel& channel : channels)
                if (const int allocation = channel.allocation[subband])
                    channel.samples[i] = borrows(channel, subband) ? first.samples[i] : readSample(reader, allocation);
        }
    }
}

void mpaL1Synthesize(std::span<const Layer1Channel> channels, PcmOutput& output, int16_t* pcm) {
    const int count = static_cast<int>(channels.size());
    for (int index = 0; index < count; ++index) {
        const Layer1Channel& channel = channels[index];
        std::array<float, kSubbands> scales;
        // Sample scale and scale factor are joined once per subband, as neither changes within the
        // frame. Allocation 0 makes the product 0.
        for (int subband = 0; subband < kSubbands; ++subband)
            scales[subband] = kScaleFactors[channel.scaleFactors[subband]] * kMultipliers[channel.allocation[subband]];
        std::array<float, kLayer1Slots * kSubbands> samples;
        for (size_t first = 0; first < samples.size(); first += kSubbands)
            for (int subband = 0; subband < kSubbands; ++subband)
                samples[first + subband] = static_cast<float>(channel.samples[first + subband]) * scales[subband];
        output.synthesise(index, samples.data(), kLayer1Slots);
    }
    // Written once, after all channels are synthesised, because the output takes them together.
    output.write(count, kLayer1Slots, pcm);
}

} // namespace

void mpaL1DecodeFrame(const MpaFrameHeader& header, std::span<const uint8_t> frame, PcmOutput& output, int16_t* pcm) {
    // The zeroing matters: silent subbands and slots that were cut off are never written later.
    std::array<Layer1Channel, kMaxBaseChannels> storage{};
    const auto channels = std::span(storage).first(header.channels());
    mpaL1ReadFrame(mpaBitReaderInit(frame, 8 * header.headerBytes()), header.intensityBound(), channels);
    mpaL1Synthesize(channels, output, pcm);
}

} // namespace vek::mpa::decoder
