/*
 * Runs the stages of a Layer II frame over shared SubbandChannel records: filter bank,
 * psychoacoustic model, matrixing for multichannel, scale factors, intensity stereo, allocation,
 * quantizing and writing. The stages rely on fields that earlier ones filled, so their order must
 * be kept. The intensity bound is settled before the bits are counted, and the base part is
 * written before the extension, which starts where it ends.
 */
#include "codecs/mpa/encoder/layer2_encoder.h"

#include "codecs/mpa/encoder/layer2_allocation.h"
#include "codecs/mpa/encoder/layer2_extension.h"
#include "codecs/mpa/encoder/layer2_scfsi.h"
#include "codecs/mpa/encoder/subband_quantizer.h"
#include "codecs/mpa/encoder/subband_writer.h"

#include <algorithm>

namespace vek::mpa::encoder {
namespace {

constexpr int kMeanSlot = 2;

/// Left unused at the end of every frame.
constexpr int kReserveBits = 16;

void mpaL2IntensityStereo(Layer2Encoder& encoder) {
    SubbandChannel& mean = encoder.channels[kMeanSlot];
    std::ranges::transform(encoder.channels[0].samples, encoder.channels[1].samples, mean.samples.begin(),
                           [](float left, float right) { return 0.5F * (left + right); });
    findScaleFactors(mean, kScaleFactorParts, encoder.model.psySubbands);
}

void mpaL2ComputeScaleFactors(std::span<SubbandChannel> channels, int psySubbands) {
    for (SubbandChannel& channel : channels) {
        // The scfsi is chosen from finished scale factors, and must be known before bits are
        // allocated, as it decides how many scale factors are paid for.
        findScaleFactors(channel, kScaleFactorParts, psySubbands);
        mpaL2ChooseScfsi(channel);
    }
}

/// In the intensity region the first channel carries the shape of the mean. Its own scale factors are still the ones
/// that are sent, and restore its level.
void mpaL2QuantizeSamples(Layer2Encoder& encoder, int channelCount, int intensityBoundSubband) {
    SubbandChannel& first = encoder.channels[0];
    const SubbandChannel& mean = encoder.channels[kMeanSlot];
    // Works on a copy, so that the first channel's own scale factors remain for the writer. With
    // peaks of 0.8 and 0.2 in phase, the mean peaks at 0.5 and is scaled by about that, and a
    // decoder restores about 0.8 and 0.2.
    ScaleFactors scaleFactors = first.scaleFactors;
    for (int subband = intensityBoundSubband; subband < encoder.model.psySubbands; ++subband) {
        for (int part = 0; part < kScaleFactorParts; ++part)
            scaleFactors[part][subband] = mean.scaleFactors[part][subband];
        // Samples lie slot by slot, so subband 4 is at 4, 36, 68 and so on.
        for (int sample = subband; sample < kMaxFrameSamples; sample += kSubbands)
            first.samples[sample] = mean.samples[sample];
    }
    quantizeSamples(first, scaleFactors, kScaleFactorParts);
    for (SubbandChannel& channel : std::span(encoder.channels).subspan(1, channelCount - 1))
        quantizeSamples(channel, channel.scaleFactors, kScaleFactorParts);
}

} // namespace

void mpaL2EncoderInit(Layer2Encoder& encoder, const MpaStreamSetup& stream, uint8_t* psychoArea) {
    const AllocationTable* baseTable = mpaSelectLayer2AllocTable(stream.header);
    for (int slot = 0; slot < kMaxChannelSlots; ++slot)
        encoder.channels[slot].table =
            slot < stream.channels ? baseTable : &fullRateAllocationTable(stream.header.sampleRate());
    // The base table sets the upper limit, so that no subband beyond its sblimit is modelled or
    // given bits.
    mpaL12PsychoModelInit(encoder.model, stream, std::min(subbandsWorthCoding(stream), baseTable->sblimit), psychoArea);
}

int encodeFrame(Layer2Encoder& encoder, const MpaStreamSetup& stream, InputChannels& input, const int16_t* pcm,
                uint8_t* out) {
    const int psySubbands = encoder.model.psySubbands;
    const auto channels = std::span(encoder.channels).first(stream.codedChannels());
    const auto baseChannels = channels.first(stream.channels);
    const bool multichannel = stream.extensionChannels > 0;
    // A copy for this frame, since choosing a bound changes the mode, which must not carry over to
    // the next frame.
    MpaFrameHeader header = stream.header;
    Extension extension{{channels.subspan(stream.channels)}, std::nullopt};

    appendFrame(input, stream, pcm, kLayer2KeptSamples);
    for (int channel = 0; channel < stream.codedChannels(); ++channel)
        analyseFrame(input[channel], stream, kLayer2KeptSamples, channels[channel].samples.data());
    mpaL2PsychoModel(encoder.model, input, channels);
    // The model has run on the unmixed channels, so the base channels must take over the stricter
    // ratios of what is mixed into them.
    if (multichannel) {
        mpaMcNormalize(channels);
        mpaMcMatrix(channels);
        inheritRatios(channels);
    }
    if (stream.lfe)
        extension.lfe = mpaQuantizeLfe(input[stream.codedChannels()]);

    mpaL2ComputeScaleFactors(channels, psySubbands);
    if (stream.stereoMode == MPA_STEREO_MODE_JOINT) {
        mpaL2IntensityStereo(encoder);
        chooseIntensityBound(header, baseChannels, psySubbands);
    }

    const ChannelGroup base{baseChannels, header.intensityBound()};
    // The allocation fields depend on the bound, so this count must follow chooseIntensityBound.
    const int fixedBits =
        8 * header.headerBytes() + allocationFieldBits(base) + (multichannel ? fixedBitsOf(extension) : 0);
    mpaL2AllocateBits(channels, base.intensityBoundSubband, psySubbands,
                      8 * stream.frameLength - fixedBits - kReserveBits);
    mpaL2QuantizeSamples(encoder, stream.codedChannels(), base.intensityBoundSubband);

    const auto frame = std::span(out, stream.frameLength);
    const size_t baseEnd = mpaL12WriteFrame(header, base, frame);
    if (multichannel)
        writeExtension(extension, frame, baseEnd);
    return stream.frameLength;
}

} // namespace vek::mpa::encoder
