/*
 * Decodes the audio data of a frame in the order in which the stream sends it: allocations and
 * scfsi, scale factors, then samples, which `requantize` finally scales to floats. Each step
 * relies on what the earlier ones left in `SubbandCodes`, above all on `allocation`, where null
 * means that nothing more is sent for the subband. A channel may borrow the allocation and samples
 * of an earlier channel, but it keeps its own scfsi and scale factors.
 */
#include "codecs/mpa/common/layer2_codes.h"

#include "dsp/simd.h"

#include <algorithm>

namespace vek::mpa {
namespace {

constexpr int kGranuleStride = kTripletSlots * kSubbands;
constexpr int kLongestGroupBits = 10;

/// The three samples of a grouped code word of n bits, at 2^n + the word.
constexpr auto kGroups = [] {
    std::array<std::array<int8_t, kTripletSlots + 1>, 2 << kLongestGroupBits> groups{};
    for (const QuantizationClass& quantizer : kQuantizationClasses) {
        const int words = quantizer.grouped() ? 1 << quantizer.tripletBits : 0;
        for (int word = 0; word < words; ++word)
            for (int slot = 0, rest = word; slot < kTripletSlots; ++slot, rest /= quantizer.steps)
                groups[words + word][slot] = static_cast<int8_t>(rest % quantizer.steps - quantizer.middle());
    }
    return groups;
}();

/// Reads one subband's triplet of each of the first `granules` granules.
void readTriplets(BitReader reader, int stride, int granules, QuantizationClass quantizer, int32_t* samples) {
    int32_t* const end = samples + granules * kGranuleStride;
    if (quantizer.grouped()) {
        const auto* groups = &kGroups[1 << quantizer.tripletBits];
        for (; samples != end; samples += kGranuleStride, reader.skip(stride)) {
            const auto& group = groups[reader.window() >> (64 - quantizer.tripletBits)];
            for (int slot = 0; slot < kTripletSlots; ++slot)
                samples[slot * kSubbands] = int32_t{group[slot]};
        }
        return;
    }
    for (; samples != end; samples += kGranuleStride, reader.skip(stride)) {
        // One window serves all three samples: the topmost `sampleBits` are the current one, and
        // the shift brings up the next.
        uint64_t bits = reader.window();
        for (int slot = 0; slot < kTripletSlots; ++slot, bits <<= quantizer.sampleBits)
            samples[slot * kSubbands] = static_cast<int32_t>(bits >> (64 - quantizer.sampleBits)) - quantizer.middle();
    }
}

// Copies the integer codes and not the scaled values, so that the borrowing channel can apply its
// own scale factors.
void borrowSamples(const SubbandCodes& from, SubbandCodes& to, int subband) {
    for (int slot = 0; slot < kMaxSlots; ++slot)
        to.samples[slot * kSubbands + subband] = from.samples[slot * kSubbands + subband];
}

/// How many bits the samples of one granule take.
int granuleBits(const CodedChannels& channels) {
    int bits = 0;
    for (size_t channel = channels.first; channel < channels.all.size(); ++channel) {
        const SubbandCodes& codes = channels.all[channel];
        for (int subband = 0; subband < channels.table.sblimit; ++subband)
            if (codes.allocation[subband] && codes.source[subband] == channel)
                bits += codes.allocation[subband]->tripletBits;
    }
    return bits;
}

} // namespace

void readAllocationAndScfsi(BitReader& reader, const CodedChannels& channels) {
    // Subbands from `sblimit` up are never visited below, and have to read as silent in
    // `requantize`.
    for (SubbandCodes& codes : channels.own())
        codes.allocation.fill(nullptr);
    for (int subband = 0; subband < channels.table.sblimit; ++subband) {
        // Channels go upwards within each subband, so the allocation of an earlier source is
        // already settled when it is borrowed.
        for (size_t channel = channels.first; channel < channels.all.size(); ++channel) {
            SubbandCodes& codes = channels.all[channel];
            if (codes.source[subband] == channel)
                codes.allocation[subband] = readAllocation(reader, channels.table, subband);
            else if (codes.source[subband] != kNoSource)
                codes.allocation[subband] = channels.all[codes.source[subband]].allocation[subband];
        }
    }
    // A second pass, because the stream sends the scfsi fields after all the allocations. Silent
    // subbands have no field and get 0.
    for (int subband = 0; subband < channels.table.sblimit; ++subband)
        for (SubbandCodes& codes : channels.own())
            codes.scfsi[subband] = reader.read(codes.allocation[subband] ? kScfsiBits : 0);
}

void readScaleFactors(BitReader& reader, const CodedChannels& channels) {
    // By scfsi: which of the indexes sent each part takes.
    static constexpr std::array<std::array<uint8_t, kScaleFactorParts>, 4> kIndexOfPart{
        {{0, 1, 2}, {0, 0, 1}, {0, 0, 0}, {0, 1, 1}}};
    for (int subband = 0; subband < channels.table.sblimit; ++subband) {
        for (SubbandCodes& codes : channels.own()) {
            if (!codes.allocation[subband])
                continue;
            // The last entry of a row is also its highest, so one more than it is the number of
            // indexes sent: 3, 2, 1 and 2 for scfsi 0 to 3. With scfsi 1, parts 0 and 1 share the
            // first index and part 2 takes the second.
            const auto& indexOfPart = kIndexOfPart[codes.scfsi[subband]];
            const uint64_t bits = reader.window();
            reader.skip((indexOfPart.back() + 1) * kScaleFactorBits);
            for (int part = 0; part < kScaleFactorParts; ++part)
                codes.scaleFactors[part][subband] =
                    bits << indexOfPart[part] * kScaleFactorBits >> (64 - kScaleFactorBits);
        }
    }
}

// Every granule has the same layout, so the samples are read subband by subband, with one class at a time.
void readSamples(BitReader& reader, int leadingBits, const CodedChannels& channels) {
    const int stride = leadingBits + granuleBits(channels);
    // Only granules that lie wholly within the data count: 1000 bits at a stride of 300 give 3.
    // The floor of 1 avoids a division by zero when every subband is silent and there are no
    // leading bits.
    const int granules = std::clamp<ptrdiff_t>(reader.bitsLeft() / std::max(stride, 1), 0, kLayer2Granules);
    // Zero is the middle step, hence silence. Filling comes before reading, so that borrowed
    // samples include the silent granules too.
    for (SubbandCodes& codes : channels.own())
        std::fill(codes.samples.begin() + granules * kGranuleStride, codes.samples.end(), 0);
    withWidestVectors([&] {
        // This reader walks once through the first granule, a triplet at a time, while
        // `readTriplets` visits the later granules with its own copy.
        BitReader firstGranule = reader;
        firstGranule.skip(leadingBits);
        for (int subband = 0; subband < channels.table.sblimit; ++subband) {
            for (size_t channel = channels.first; channel < channels.all.size(); ++channel) {
                SubbandCodes& codes = channels.all[channel];
                const QuantizationClass* quantizer = codes.allocation[subband];
                if (quantizer && codes.source[subband] == channel) {
                    readTriplets(firstGranule, stride, granules, *quantizer, &codes.samples[subband]);
                    firstGranule.skip(quantizer->tripletBits);
                } else if (quantizer) {
                    borrowSamples(channels.all[codes.source[subband]], codes, subband);
                }
            }
        }
    });
    // Passes over all the granules, even when fewer of them were there to read.
    reader.skip(kLayer2Granules * stride);
}

void requantize(const SubbandCodes& codes, SubbandSamples& samples) {
    // The zeros stay for silent subbands, whose samples may hold anything, and so turn them into
    // silence without a test in the inner loop.
    std::array<std::array<float, kSubbands>, kScaleFactorParts> stepSizes{};
    for (int subband = 0; subband < kSubbands; ++subband)
        if (const QuantizationClass* quantizer = codes.allocation[subband])
            for (int part = 0; part < kScaleFactorParts; ++part)
                stepSizes[part][subband] = stepSize(quantizer->steps, codes.scaleFactors[part][subband]);
    withWidestVectors([&] {
        for (int part = 0; part < kScaleFactorParts; ++part) {
            const auto sizes = stepSizes[part];
            for (int slot = part * kPartSlots; slot < (part + 1) * kPartSlots; ++slot)
                for (int subband = 0; subband < kSubbands; ++subband)
                    samples[slot * kSubbands + subband] =
                        static_cast<float>(codes.samples[slot * kSubbands + subband]) * sizes[subband];
        }
    });
}

} // namespace vek::mpa
