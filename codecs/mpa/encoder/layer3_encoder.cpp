/*
 * Runs the stages that turn a frame of PCM into Layer III data. Each channel's subband samples are
 * moved up by a frame, then every granule gets its block types, lines and thresholds, then the
 * frame settles on its stereo mode, and only then are the granules quantized and written. Block
 * switching, masking, bit budget and queue carry over from frame to frame, so frames must be coded
 * in order, after mpaL3EncoderInit.
 */
#include "codecs/mpa/encoder/layer3_encoder.h"

#include "codecs/mpa/encoder/layer3_entropy.h"
#include "codecs/mpa/encoder/layer3_hybrid.h"
#include "codecs/mpa/encoder/layer3_stereo.h"
#include "codecs/mpa/encoder/layer3_writer.h"

#include <algorithm>

namespace vek::mpa::encoder {
namespace {

void advanceSubbands(Layer3Channel& channel, const MpaStreamSetup& stream, InputChannel& input) {
    constexpr int kKept = 2 * kGranuleLines;
    const auto newest = std::span(channel.subbands).subspan(kKept, stream.header.frameSamples());
    // Must come before the analysis, which overwrites the newest samples. The samples kept here
    // had their frequencies inverted when they arrived, so only the new ones are inverted below.
    std::copy_n(&channel.subbands[newest.size()], kKept, channel.subbands.begin());
    analyseFrame(input, stream, 0, newest.data());
    invertFrequencies(newest);
}

SubbandHistory historyAt(const Layer3Channel& channel, int granule) {
    return SubbandHistory(&channel.subbands[granule * kGranuleLines], SubbandHistory::extent);
}

/// Gives each channel of a granule its block type, its lines, and their thresholds and perceptual entropy.
void mpaL3PsychoModel(Layer3Encoder& encoder, const MpaStreamSetup& stream, int index) {
    const bool alwaysMiddleSide = stream.stereoMode == MPA_STEREO_MODE_MIDDLE_SIDE;
    const Bandwidth& bandwidth = encoder.bandwidth;
    const auto states = std::span(encoder.channels).first(stream.channels);
    Granule& granule = encoder.granules[index];
    // The granule still holds the flag of the last frame, which adaptThresholds would otherwise
    // read.
    granule.joint = false;

    // All channels are searched before any block type is chosen, since with fixed middle/side an
    // attack in one channel must give both the same type.
    bool anyAttack = false;
    for (Layer3Channel& state : states) {
        mpaL3DetectAttack(state.blockSwitch, historyAt(state, index), bandwidth.bandLimitSubbands,
                          encoder.attackFactor);
        anyAttack |= state.blockSwitch.attackAhead;
    }
    for (int i = 0; i < stream.channels; ++i) {
        BlockSwitch& blockSwitch = states[i].blockSwitch;
        GranuleChannel& channel = granule.storage[i];
        channel.blockType = chooseBlockType(blockSwitch, alwaysMiddleSide ? anyAttack : blockSwitch.attackAhead);
        channel.attackWindow = blockSwitch.attackWindow;
        // Points into the encoder itself, which is why the encoder must not move.
        channel.bands = channel.isShort() ? &bandwidth.shortBands : &bandwidth.longBands;
        mpaL3AnalyzeGranule(historyAt(states[i], index), bandwidth, channel);
    }
    // Comes before the thresholds, so that these are found for middle and side rather than for
    // left and right.
    if (alwaysMiddleSide)
        convertToMiddleSide(granule);
    for (int i = 0; i < stream.channels; ++i) {
        findThresholds(states[i].masking, encoder.maskingModel, granule.storage[i]);
        measureBands(granule.storage[i]);
    }
}

/// The lowest bit rate whose frame holds `bytes`.
int bitrateIndexFor(const MpaStreamSetup& stream, int bytes) {
    // The search leaves out index 0, and falls back to the last index if no frame is long enough.
    // With lengths of 100, 200 and 300 from index 1 on, 150 bytes give index 2 and 400 give index
    // 3.
    const auto& lengths = stream.frameLengths;
    return static_cast<int>(std::lower_bound(lengths.begin() + 1, lengths.end() - 1, bytes) - lengths.begin());
}

} // namespace

void mpaL3EncoderInit(Layer3Encoder& encoder, const MpaStreamSetup& stream) {
    // The more bits there are, the smaller the attack that gets short blocks.
    constexpr double kAttackFactorAtOneKbit = 1280;
    // At 64 kbit/s the factor is 1280 / 64 = 20, at 32 kbit/s it is 40.
    encoder.attackFactor = static_cast<float>(kAttackFactorAtOneKbit / normalisedBitrate(stream));
    encoder.bandwidth = chooseBandwidth(stream, granuleBitsOf(stream.header, stream.frameLength));
    mpaL3PsychoModelInit(encoder.maskingModel, stream.header);
    mpaL3InitHuffmanEncodeTables(encoder.huffmanTables, stream.header);

    for (Layer3Channel& channel : encoder.channels)
        mpaL3PsychoModelReset(channel.masking, encoder.maskingModel);
    for (Granule& granule : encoder.granules)
        granule.channelCount = stream.channels;
    // The queue starts first, because the budget asks it for the largest reservoir.
    encoder.queue.start(stream);
    encoder.budget = startBudget(stream, encoder.bandwidth.longLimitLines, encoder.queue.maxReservoirBytes());
}

int encodeFrame(Layer3Encoder& encoder, const MpaStreamSetup& stream, InputChannels& input, const int16_t* pcm,
                uint8_t* out) {
    // A copy, so that the mode and bit rate chosen for this frame do not reach the next.
    MpaFrameHeader header = stream.header;
    const auto granules = std::span(encoder.granules).first(header.granules());

    appendFrame(input, stream, pcm, 0);
    for (int channel = 0; channel < stream.channels; ++channel)
        advanceSubbands(encoder.channels[channel], stream, input[channel]);
    for (int index = 0; index < header.granules(); ++index)
        mpaL3PsychoModel(encoder, stream, index);

    if (stream.stereoMode == MPA_STEREO_MODE_MIDDLE_SIDE ||
        (stream.stereoMode == MPA_STEREO_MODE_JOINT && mpaL3DecideMsStereo(granules))) {
        header.mode = MPA_MODE_JOINT_STEREO;
        header.modeExtension = MPA_JOINT_MIDDLE_SIDE;
    }

    mpaL3ResetFrame(encoder.budget, encoder.queue.reservoirBytes());
    int frameBits = 8 * sideBytesOf(header);
    for (Granule& granule : granules)
        frameBits += mpaL3EncodeGranule(encoder.budget, encoder.huffmanTables, granule);
    // With a variable rate the frame's size follows from the bits spent. Main data that fits into
    // the reservoir needs no room here: 4001 bits round up to 501 bytes, and a reservoir of 100
    // leaves 401 to hold.
    if (stream.vbr)
        header.bitrateIndex = bitrateIndexFor(stream, (frameBits + 7) / 8 - encoder.queue.reservoirBytes());

    return mpaL3WriteFrame(header, granules, encoder.huffmanTables, encoder.queue, out);
}

} // namespace vek::mpa::encoder
