/*
 * Decodes a Layer II frame together with its multichannel extension, in two calls that share
 * `Layer2State`. `mpaL2DecodeFrame` unpacks and requantizes the base channels, then reads the
 * extension from where their audio data ended and reconstructs the further channels.
 * `mpaL2Synthesize` afterwards turns the subband samples in the state into PCM. Prediction and LFE
 * histories also sit in the state, so one state has to follow one stream.
 */
#include "codecs/mpa/decoder/layer2.h"

#include "codecs/mpa/common/crc.h"
#include "codecs/mpa/decoder/decoder.h"

namespace vek::mpa::decoder {
namespace {

/// Takes `reader` from behind the header to behind the audio data. False when the CRC fails.
bool readBaseChannels(BitReader& reader, const MpaFrameHeader& header, std::span<const uint8_t> frame,
                      const CodedChannels& channels) {
    // From the intensity bound on, both channels name channel 0 as the source of their samples.
    for (int channel = 0; channel < header.channels(); ++channel)
        for (int subband = 0; subband < kSubbands; ++subband)
            channels.all[channel].source[subband] = subband < header.intensityBound() ? channel : 0;

    // Without protection this reads 0 bits, and the reader stays where the allocation begins.
    const uint32_t streamCrc = reader.read(header.protection * 8 * kCrcBytes);
    readAllocationAndScfsi(reader, channels);
    // The CRC covers the bits up to here, so it must be checked before the scale factors move the
    // position. The test for an overrun comes first, which keeps the CRC from running past the
    // frame.
    if (header.protection &&
        (reader.bitsLeft() < 0 || mpaFrameCrc(frame, reader.position() - 8 * header.headerBytes()) != streamCrc))
        return false;
    readScaleFactors(reader, channels);
    readSamples(reader, 0, channels);
    return true;
}

void mpaL2Dequantize(Layer2State& state, int channels) {
    for (int channel = 0; channel < channels; ++channel)
        requantize(state.codes[channel], state.subbandSamples[channel]);
}

/// A single base channel stands for both L0 and R0; the right channel that comes of it is not heard.
void decodeExtension(Layer2State& state, const MpaFrameHeader& header, const BitReader& reader) {
    if (header.channels() == 1)
        state.codes[1] = state.codes[0];
    // When there is no usable extension, the base channels are already requantized and stand as
    // they are.
    if (!readExtension(reader, header.sampleRate(), state.extension, state.codes))
        return;
    if (header.channels() == 1)
        state.subbandSamples[1] = state.subbandSamples[0];
    reconstructChannels(state.extension, state.codes, state.predictionHistory, state.subbandSamples);
}

} // namespace

bool mpaL2DecodeFrame(Layer2State& state, const MpaFrameHeader& header, std::span<const uint8_t> frame) {
    const AllocationTable* table = mpaSelectLayer2AllocTable(header);
    if (!table)
        return false;
    MpaBitReader reader = mpaBitReaderInit(frame, 8 * kHeaderBytes);
    // A failure here returns before requantizing, so `subbandSamples` still holds the previous
    // frame, though `codes` may have changed.
    if (!readBaseChannels(reader, header, frame, {std::span(state.codes).first(header.channels()), 0, *table}))
        return false;
    mpaL2Dequantize(state, header.channels());
    decodeExtension(state, header, reader);
    return true;
}

// Output channels are numbered without gaps: base channels, extension slots, then LFE. `channel`
// runs apart from `slot`, since with one base channel the first extension slot goes to output 1.
void mpaL2Synthesize(Layer2State& state, int baseChannels, PcmOutput& output, int16_t* pcm) {
    int channel = 0;
    for (; channel < baseChannels; ++channel)
        output.synthesise(channel, state.subbandSamples[channel].data(), kMaxSlots);
    for (int slot = kFirstExtensionSlot; slot < state.extension.slots(); ++slot)
        output.synthesise(channel++, state.subbandSamples[slot].data(), kMaxSlots);
    // LFE values skip the synthesis and go straight into the output's sample buffer. Only
    // interpolation needs the history of earlier frames.
    if (state.extension.header.lfe) {
        const LfeValues values = mpaMcDecodeLfe(state.extension.lfe);
        if (state.lfeMode == MPA_LFE_INTERPOLATION)
            interpolateLfe(values, state.lfeHistory, output.samples(channel++));
        else
            insertLfeZeros(values, output.samples(channel++));
    }
    // By now `channel` is the number of channels filled, LFE included.
    output.write(channel, kMaxSlots, pcm);
}

} // namespace vek::mpa::decoder
