/*
 * Decodes one Layer III frame into PCM: the side information says how to read the main data, which
 * comes out of the bit reservoir. A granule first gets the spectra of all its channels, since
 * joint stereo works on both together, and then each channel goes alone through the inverse
 * transform and the filter bank. Overlap, scale factors and reservoir in `Layer3State` carry over
 * from granule to granule and frame to frame, so the frames of a stream must come in order.
 */
#include "codecs/mpa/decoder/layer3.h"

#include "codecs/mpa/decoder/joint_stereo.h"
#include "codecs/mpa/decoder/requantizer.h"

namespace vek::mpa::decoder {
namespace {

using Granule = std::array<GranuleInfo, kMaxBaseChannels>;
using Spectra = std::array<Spectrum, kMaxBaseChannels>;

/// Leaves `mainData` at the start of the next channel.
bool readSpectrum(BitReader& mainData, const MpaFrameHeader& header, int channel, GranuleInfo& info,
                  ScaleFactors& factors, Spectrum& spectrum) {
    // The copy stays at the start of this channel while `mainData` jumps to its end by the
    // declared length. The next channel thus starts in the right place however many bits are
    // decoded here, and `mainData.position()` can serve as the end for the Huffman decoder.
    BitReader reader = mainData;
    mainData.skip(info.part23Length);
    if (mainData.bitsLeft() < 0)
        return false;

    const BandLayout& layout = bandLayout(header, info.kind());
    const bool intensityPositions = channel == 1 && (header.modeExtension & MPA_JOINT_INTENSITY) != 0;
    if (header.id == 1)
        mpaL3ReadScaleFactors(reader, info, layout, factors);
    else
        mpaL3ReadScaleFactorsLsf(reader, info, layout, intensityPositions, factors);
    QuantizedLines quantized;
    if (!mpaL3DecodeHuffman(reader, mainData.position(), header, info, quantized))
        return false;
    mpaL3Requantize(quantized, info, layout, factors, spectrum);
    return true;
}

bool decodeGranule(Layer3State& state, const MpaFrameHeader& header, Granule& granule, BitReader& mainData,
                   PcmOutput& output) {
    Spectra spectra;
    for (int channel = 0; channel < header.channels(); ++channel)
        if (!readSpectrum(mainData, header, channel, granule[channel], state.scalefac[channel], spectra[channel]))
            return false;
    if (header.uses(MPA_JOINT_MIDDLE_SIDE) || header.uses(MPA_JOINT_INTENSITY))
        mpaL3DecodeStereo(header, granule[1], state.scalefac[1], spectra[0], spectra[1]);

    for (int channel = 0; channel < header.channels(); ++channel) {
        const GranuleInfo& info = granule[channel];
        alignas(F32x8) GranuleSamples subbandSamples;
        mpaL3Reorder(bandLayout(header, info.kind()), spectra[channel]);
        mpaL3AliasReduce(info.kind(), spectra[channel]);
        mpaL3Imdct(info, spectra[channel], state.overlap[channel], subbandSamples);
        output.synthesise(channel, subbandSamples.data(), kGranuleSlots);
    }
    return true;
}

} // namespace

MpaStatus mpaL3DecodeFrame(Layer3State& state, const MpaFrameHeader& header, std::span<const uint8_t> frame,
                           PcmOutput& output, int16_t* pcm) {
    const size_t mainDataOffset = header.headerBytes() + header.sideInfoBytes();
    if (frame.size() < mainDataOffset)
        return MPA_STATUS_BAD_FRAME;
    const MpaBitReader reader = mpaBitReaderInit(frame, 8 * header.headerBytes());
    SideInfo side;
    const bool sideInfoIsSound = header.id == 1 ? mpaL3ReadSideInfo(reader, header.channels(), side)
                                                : mpaL3ReadSideInfoLsf(reader, header.channels(), side);
    // Comes before the side information is judged, so that the bytes of a corrupt frame still
    // reach the reservoir, where later frames may point back to them.
    const auto mainBytes = mpaL3FillReservoir(state.reservoir, side.mainDataBegin, frame.subspan(mainDataOffset));
    if (!sideInfoIsSound)
        return MPA_STATUS_BAD_FRAME;
    if (!mainBytes)
        return MPA_STATUS_NO_FRAME;

    BitReader mainData(*mainBytes);
    for (int granule = 0; granule < header.granules(); ++granule) {
        if (!decodeGranule(state, header, side.granules[granule], mainData, output))
            return MPA_STATUS_BAD_FRAME;
        // The second granule of a stereo frame starts 576 * 2 = 1152 samples into `pcm`.
        output.write(header.channels(), kGranuleSlots, pcm + granule * kGranuleLines * header.channels());
    }
    return MPA_STATUS_OK;
}

} // namespace vek::mpa::decoder
