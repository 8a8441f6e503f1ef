/*
 * Turns the caller's parameters into the description of a stream, or into a status that refuses
 * them. The steps depend on one another: the sample rate fixes the header's id and the upsampling,
 * an extension may then change both, and the bit-rate index is looked up for what results. Stereo
 * mode, frame sizes and output room are derived last, from the finished header. After a refusal
 * the setup is partly filled and must not be used.
 */
#include "codecs/mpa/encoder/stream_setup.h"

namespace vek::mpa::encoder {
namespace {

/// Above this many kbit/s a channel, Layer II has no need of intensity stereo.
constexpr int kMaxIntensityRate = 48;

/// The rates of MPEG-2.5 become those of MPEG-2, which are twice as high.
bool chooseSampleRate(int sampleRate, MpaStreamSetup& stream) {
    // Indices 0 to 2 are the rates of MPEG-2, 3 to 5 those of MPEG-1, and 6 to 8 those of
    // MPEG-2.5. Index 7 has sampling index 1, 12000 Hz.
    for (int index = 0; index < kSampleRates; ++index) {
        const MpaFrameHeader input{.id = index / 3 == 1, .samplingIndex = index % 3, .mpeg25 = index / 3 == 2};
        if (input.sampleRate() == sampleRate) {
            stream.header.id = input.id;
            stream.header.samplingIndex = input.samplingIndex;
            // The header itself does not keep the MPEG-2.5 flag, so 12000 Hz is sent as 24000 Hz
            // with a shift of 1.
            stream.upsamplingShift = input.mpeg25;
            return true;
        }
    }
    return false;
}

/// The extension exists only at the rates of MPEG-1.
void addExtension(int inputChannels, MpaStreamSetup& stream) {
    // Six input channels become two base channels, the LFE and three extension channels; three
    // become two and one, without LFE.
    stream.channels = kMaxBaseChannels;
    stream.lfe = inputChannels % 2 == 0;
    stream.extensionChannels = inputChannels - stream.channels - stream.lfe;
    // This is a second doubling for input at an MPEG-2.5 rate: 8000 Hz ends at 32000 Hz with a
    // shift of 2.
    if (stream.header.id == 0) {
        stream.header.id = 1;
        ++stream.upsamplingShift;
    }
}

/// The bit rate of a base channel in kbit/s, doubled at the low sampling frequencies, whose frames last twice as long.
int ratePerChannel(const MpaStreamSetup& stream) {
    return stream.header.bitrate() / stream.channels * (stream.header.id == 0 ? 2 : 1);
}

MpaStereoMode usableStereoMode(MpaStereoMode wanted, const MpaStreamSetup& stream) {
    if (stream.channels == 1)
        return MPA_STEREO_MODE_NONE;
    if (stream.header.layer == 3)
        return wanted;
    // At 44100 Hz in stereo, 96 kbit/s gives 48 a channel and keeps the joint mode, while 112
    // gives 56 and falls back to plain stereo.
    const bool intensity = wanted == MPA_STEREO_MODE_JOINT && stream.header.layer == 2 &&
                           stream.extensionChannels == 0 && ratePerChannel(stream) <= kMaxIntensityRate;
    return intensity ? MPA_STEREO_MODE_JOINT : MPA_STEREO_MODE_STEREO;
}

void mpaComputeFrameLengths(MpaStreamSetup& stream) {
    // The copy lets the index run without disturbing the configured one. Entry 0 stays zero from
    // the reset in `setUpStream`.
    MpaFrameHeader header = stream.header;
    for (header.bitrateIndex = 1; header.bitrateIndex < kBitrateIndices; ++header.bitrateIndex)
        stream.frameLengths[header.bitrateIndex] = header.frameBytes();
    stream.frameLength = stream.frameLengths[stream.header.bitrateIndex];
}

int outputRoomOf(const MpaStreamSetup& stream) {
    if (stream.header.layer != 3)
        return stream.frameLength;
    // With a variable rate, a call may write the longest frame as well as what the reservoir held
    // back before it.
    return stream.vbr ? stream.frameLengths.back() + reservoirLimitOf(stream.header)
                      : stream.frameLength + kMaxQueuedBytes;
}

bool within(int value, int lowest, int highest) {
    return value >= lowest && value <= highest;
}

} // namespace

MpaStatus setUpStream(const MpaEncoderParameters& parameters, MpaStreamSetup& stream) {
    stream = {};
    MpaFrameHeader& header = stream.header;
    if (!chooseSampleRate(parameters.sampleRate, stream) || !within(parameters.layer, 1, 3) ||
        !within(parameters.vbr, 0, 1) || !within(parameters.stereoMode, MPA_STEREO_MODE_NONE, MPA_STEREO_MODE_JOINT))
        return MPA_STATUS_BAD_PARAMETER;
    header.layer = parameters.layer;
    header.protection = 1;

    if (within(parameters.channels, 1, kMaxBaseChannels))
        stream.channels = parameters.channels;
    else if (header.layer == 2 && within(parameters.channels, 1, kMaxInputChannels))
        addExtension(parameters.channels, stream);
    else
        return header.layer == 2 ? MPA_STATUS_BAD_PARAMETER : MPA_STATUS_BAD_LAYER;
    header.mode = stream.channels == 1 ? MPA_MODE_SINGLE_CHANNEL : MPA_MODE_STEREO;

    // This must follow the channel setup, because `addExtension` can change the id, and with it
    // the bit-rate table.
    if (!mpaFindBitrateIndex(parameters.kbitPerSecond, header.id, header.layer, stream.codedChannels(),
                             &header.bitrateIndex))
        return MPA_STATUS_BAD_PARAMETER;

    stream.vbr = parameters.vbr == 1 && header.layer == 3 && header.bitrateIndex > 1;
    stream.stereoMode = usableStereoMode(parameters.stereoMode, stream);
    // The shift converts to input samples: a Layer II frame of 1152 samples takes 576 at a shift
    // of 1.
    stream.frameSamples = header.frameSamples() >> stream.upsamplingShift;
    mpaComputeFrameLengths(stream);
    stream.outputRoom = outputRoomOf(stream);
    return MPA_STATUS_OK;
}

int subbandsWorthCoding(const MpaStreamSetup& stream) {
    struct Grade {
        int leastRate, subbands;
    };
    // The first grade that is met wins, so they must stand in falling order. At 48000 Hz, 192
    // kbit/s in stereo is 96 a channel, which gives 23 subbands.
    for (const Grade grade : {Grade{128, 28}, {96, 23}, {56, 22}})
        if (ratePerChannel(stream) >= grade.leastRate)
            return grade.subbands;

    // At the lowest rates it is the allocation table that limits Layer II.
    return stream.header.layer == 1 ? kSubbands / 2 : kSubbands;
}

} // namespace vek::mpa::encoder
