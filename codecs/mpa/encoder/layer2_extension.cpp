/*
 * Builds the multichannel extension of a Layer II frame. Before allocation, the extra channels are
 * weighted and added into the base pair, which also takes over their stricter masking ratios, and
 * the LFE channel is filtered down to a few samples. writeExtension later appends everything from
 * the bit where the base part ended. fixedBitsOf tells the allocator beforehand what the parts of
 * fixed size take, so it must agree with the writers.
 */
#include "codecs/mpa/encoder/layer2_extension.h"

#include "codecs/mpa/common/crc.h"
#include "codecs/mpa/encoder/subband_quantizer.h"
#include "codecs/mpa/encoder/subband_writer.h"
#include "codecs/mpa/multichannel/extension_format.h"
#include "dsp/vector_float.h"

namespace vek::mpa::encoder {
namespace {

constexpr int kCentreSlot = kFirstExtensionSlot;

/// Codes of 5 bits.
constexpr int kLfeAllocation = 4;
constexpr int kLfeAllocationBits = 4;
constexpr QuantizationClass kLfeClass = kQuantizationClasses[kLfeAllocation + 1];

/// The centre goes into both base channels, and each surround channel into that of its side.
template <class Mix>
void forEachMix(std::span<SubbandChannel> channels, const Mix& mix) {
    // With a centre alone this span is empty, and each side gets only the centre.
    const auto surrounds = channels.subspan(kCentreSlot + 1);
    for (int side = 0; side < kMaxBaseChannels; ++side) {
        mix(channels[kCentreSlot], channels[side]);
        if (!surrounds.empty())
            mix(surrounds[side], channels[side]);
    }
}

MpaMcHeader headerOf(const Extension& extension) {
    return {.centre = MPA_CENTRE_PRESENT,
            .surround = extension.group.channels.size() > 1 ? MPA_SURROUND_STEREO : MPA_SURROUND_NONE,
            .lfe = extension.lfe.has_value()};
}

void mpaMcWriteHeader(MpaBitWriter& writer, const MpaMcHeader& header) {
    MpaMcHeader::forEachField(header, [&](int32_t field, int bits) { writer.write(field, bits); });
}

void mpaMcWriteCompositeInfo(MpaBitWriter& writer, const MpaMcHeader& header) {
    writer.write(1, 1); // tc_sbgr_select: one tc_allocation for all subbands
    writer.write(0, 1); // dyn_cross_on
    writer.write(0, 1); // mc_prediction_on
    writer.write(0, mpaMcSetupConfig(header).tcAllocationBits);
}

void mpaMcWriteBitAlloc(MpaBitWriter& writer, const Extension& extension) {
    if (extension.lfe)
        writer.write(kLfeAllocation, kLfeAllocationBits);
    writeAllocations(writer, extension.group);
    writeScfsi(writer, extension.group);
}

void mpaMcWriteScaleFactors(MpaBitWriter& writer, const Extension& extension) {
    if (extension.lfe)
        writer.write(extension.lfe->lfeScaleFactor, kScaleFactorBits);
    writeScaleFactors(writer, extension.group);
}

void mpaMcWriteSamples(MpaBitWriter& writer, const Extension& extension) {
    const TripletWriter samples(extension.group);
    for (int triplet = 0; triplet < kLayer2Granules; ++triplet) {
        // One LFE sample goes ahead of each round of triplets, which ties the number of LFE
        // samples to that of the granules.
        if (extension.lfe)
            writer.write(extension.lfe->lfeSamples[triplet], kLfeClass.sampleBits);
        samples.write(writer, triplet);
    }
}

// Takes the CRC so far, so that separate runs of bits can be chained. Neither end need lie on a
// byte boundary.
uint16_t crcOfRun(uint16_t crc, std::span<const uint8_t> frame, size_t begin, size_t end) {
    BitReader reader(frame);
    reader.seek(begin);
    return mpaCrcUpdateBits(crc, reader, end - begin);
}

/// Fills 16 zero bits that need not begin a byte.
void insertCrc(uint16_t crc, std::span<uint8_t> frame, size_t position) {
    // At bit 3 of a byte the CRC is shifted by 5 and covers the last 5 bits of the first byte, all
    // of the second and the first 3 of the third. Or-ing keeps the neighbouring bits, but needs
    // the field to be zero.
    const uint32_t threeBytes = uint32_t{crc} << (8 - position % 8);
    for (size_t byte = 0; byte < 3; ++byte)
        frame[position / 8 + byte] |= static_cast<uint8_t>(threeBytes >> 8 * (2 - byte));
}

} // namespace

void mpaMcNormalize(std::span<SubbandChannel> channels) {
    constexpr MatrixWeights kWeights = kMatrixWeights[MPA_DEMATRIX_PLAIN];
    for (size_t slot = 0; slot < channels.size(); ++slot) {
        const float weight = slot < kCentreSlot    ? kWeights.front
                             : slot == kCentreSlot ? kWeights.centre
                                                   : kWeights.surround;
        // The scaling must come before mpaMcMatrix, which adds the channels without weights of its
        // own.
        vecMulConstInPlaceF32(1 / weight, channels[slot].samples.data(), kMaxFrameSamples);
    }
}

void mpaMcMatrix(std::span<SubbandChannel> channels) {
    // The added channels themselves stay as they are, so that a decoder can subtract them from the
    // sums.
    forEachMix(channels, [](const SubbandChannel& from, SubbandChannel& into) {
        vecAddInPlaceF32(from.samples.data(), into.samples.data(), kMaxFrameSamples);
    });
}

void inheritRatios(std::span<SubbandChannel> channels) {
    // A ratio of 20 for the centre and 12 for the left gives the left 20, as the sum must be coded
    // finely enough for both.
    forEachMix(channels, [](const SubbandChannel& from, SubbandChannel& into) {
        vecElementMaxInPlaceF32(from.smr.data(), into.smr.data(), kSubbands);
    });
}

QuantizedLfe mpaQuantizeLfe(const InputChannel& input) {
    std::array<float, kLfeSamples> values;
    float peak = 0;
    for (int i = 0; i < kLfeSamples; ++i) {
        vecDotProductF32(&input.pcm[i * kLfeDecimation], kLfeFilter.data(), kLfeFilterTaps, &values[i]);
        values[i] /= kFullScale;
        peak = std::max(peak, std::abs(values[i]));
    }

    QuantizedLfe lfe{scaleFactorFor(peak), {}};
    for (int i = 0; i < kLfeSamples; ++i)
        lfe.lfeSamples[i] = quantizeSample(values[i], lfe.lfeScaleFactor, kLfeClass);
    return lfe;
}

int fixedBitsOf(const Extension& extension) {
    // 4 bits of allocation, 6 of scale factor and 12 samples of 5 bits make 70.
    constexpr int kLfeBits = kLfeAllocationBits + kScaleFactorBits + kLfeSamples * kLfeClass.sampleBits;
    return kShortestExtensionBits + mpaMcSetupConfig(headerOf(extension)).tcAllocationBits +
           allocationFieldBits(extension.group) + (extension.lfe ? kLfeBits : 0);
}

void writeExtension(const Extension& extension, std::span<uint8_t> frame, size_t position) {
    constexpr int kCrcBits = 8 * kCrcBytes;
    const MpaMcHeader header = headerOf(extension);
    MpaBitWriter writer(frame, position);
    mpaMcWriteHeader(writer, header);
    const size_t crcPosition = writer.position();
    writer.write(0, kCrcBits);
    mpaMcWriteCompositeInfo(writer, header);
    mpaMcWriteBitAlloc(writer, extension);
    const size_t protectedEnd = writer.position();
    mpaMcWriteScaleFactors(writer, extension);
    mpaMcWriteSamples(writer, extension);
    // The CRC is computed from the frame's own bytes, so the writer must be flushed first.
    writer.flush();

    // Two runs are chained to leave out the CRC field itself. Scale factors and samples lie beyond
    // protectedEnd and are not covered.
    const uint16_t headerCrc = crcOfRun(kMpaCrcStart, frame, position, crcPosition);
    insertCrc(crcOfRun(headerCrc, frame, crcPosition + kCrcBits, protectedEnd), frame, crcPosition);
}

} // namespace vek::mpa::encoder
