/*
 * Makes, reads and converts G.729 streams for the tests, and runs the codec over whole signals.
 * Frames come from recorded vectors, from random bytes or from Encoder::encode, and go to
 * Decoder::decode or to ffmpeg for comparison. The two codec wrappers keep their state between
 * frames, so a stream has to pass through one object in order, and a fresh object starts a fresh
 * stream.
 */
#include "tests/codecs/speech/g729/streams.h"

#include "dsp/conversion.h"
#include "tests/support/peers.h"
#include "tests/support/records.h"

namespace vek::test {

// Shared by the chord and its pauses, so the background keeps its level when the music stops.
constexpr int kFaint = 20;

Stream standardStream(const std::string& name) {
    // The type is stored as a signed byte. Without the step through int8_t, a stored 0xFF would
    // become 255 instead of -1.
    const auto typeOf = [](uint8_t first) { return static_cast<G729FrameType>(static_cast<int8_t>(first)); };
    // A record is its type byte and then as many bytes as that type needs, so the first byte alone
    // decides where the next record starts.
    const auto lengthOf = [=](uint8_t first) { return 1 + g729FrameBytes(typeOf(first)); };
    Stream stream;
    for (const Bytes& record : cutRecords(readBytes(standardsFile("vectors/g729/" + name + ".frames")), lengthOf)) {
        // The new frame's bytes start as zeros, so what a shorter type leaves unused compares
        // equal between streams.
        stream.push_back({typeOf(record[0])});
        std::copy(record.begin() + 1, record.end(), stream.back().bytes.begin());
    }
    return stream;
}

Pcm standardOutput(const std::string& name) {
    return readPcm(standardsFile("vectors/g729/" + name + ".pcm"));
}

Stream randomStream(G729FrameType type, size_t frames, unsigned seed, g729::LpcMode mode) {
    Stream stream(frames, {type});
    const Bytes bytes = randomBytes(frames * sizeof CodedFrame::bytes, seed);
    for (size_t i = 0; i < frames; ++i) {
        auto& frame = stream[i].bytes;
        std::copy_n(&bytes[i * frame.size()], frame.size(), frame.begin());
        // The top two bits carry the LPC mode, 11 for backward and 00 for forward, as isBackward
        // reads them. A random 0x5A becomes 0xDA or 0x1A.
        if (type == G729_FRAME_11K8)
            frame[0] = (frame[0] & 0x3F) | (mode == g729::LpcMode::Backward ? 0xC0 : 0);
    }
    return stream;
}

size_t countOf(const Stream& stream, G729FrameType type) {
    return std::count_if(stream.begin(), stream.end(), [=](const CodedFrame& frame) { return frame.type == type; });
}

Pcm chord(size_t samples) {
    Pcm sum = noise(samples, kFaint);
    for (const double hz : {220.0, 277.2, 329.6, 440.0, 554.4, 659.3, 880.0, 1108.7, 1318.5, 1760.0})
        std::transform(sum.begin(), sum.end(), sine(hz, 8000, samples, 1500).begin(), sum.begin(), std::plus());
    return sum;
}

Pcm chordsWithPauses(size_t frames) {
    Pcm signal = chord(frames * g729::kFrameSamples);
    const Pcm background = noise(signal.size(), kFaint);
    // At 8000 samples a second, samples 8000 to 15999 are noise and the chord is back at 16000. It
    // runs on unheard through the pause, so it resumes at a later phase.
    for (size_t n = 0; n < signal.size(); ++n)
        signal[n] = n / 8000 % 2 == 0 ? signal[n] : background[n];
    return signal;
}

Pcm decodedByFfmpeg(const Stream& stream) {
    Bytes frames;
    // Type bytes are left out, so the frames must all be of the one type that the other decoder
    // expects.
    for (const CodedFrame& frame : stream)
        frames.insert(frames.end(), frame.bytes.begin(), frame.bytes.begin() + g729FrameBytes(frame.type));
    return decodedByFfmpegG729(frames);
}

double codingSnr(PcmView input, PcmView decoded) {
    std::vector<float> filtered(input.begin(), input.end());
    // The reference goes through the same two filters as the coded signal, each from a new state,
    // so their effect isn't counted as coding noise.
    Encoder()->highPass.filter(filtered);
    Decoder()->highPass.filter(filtered);
    Pcm reference(filtered.size());
    std::transform(filtered.begin(), filtered.end(), reference.begin(), roundToI16);
    // Decoded sample n + kSubframeSamples belongs to input sample n, so one subframe is skipped;
    // `decoded` must be at least that long.
    return segmentalSnr(reference, decoded.subspan(g729::kSubframeSamples), g729::kFrameSamples);
}

Decoder::Decoder(int32_t codecType) : OwnedState(makeG729DecoderState(codecType)) {}

Pcm Decoder::decode(const Stream& stream) {
    Pcm pcm(stream.size() * g729::kFrameSamples);
    for (size_t i = 0; i < stream.size(); ++i)
        EXPECT_EQ(g729DecodeFrame(stream[i].bytes.data(), get(), stream[i].type, &pcm[i * g729::kFrameSamples]),
                  CODEC_STATUS_OK);
    return pcm;
}

Encoder::Encoder(bool detectVoice, int32_t codecType) : OwnedState(makeG729EncoderState(codecType)) {
    get()->vadEnabled = detectVoice ? 1 : 0;
}

Stream Encoder::encode(PcmView pcm, G729Mode mode) {
    // Samples after the last whole frame are dropped.
    Stream stream(pcm.size() / g729::kFrameSamples);
    for (size_t i = 0; i < stream.size(); ++i) {
        // If the encoder fails to report a type, the frame stays marked as erased.
        int32_t type = G729_FRAME_ERASED;
        EXPECT_EQ(g729EncodeFrame(&pcm[i * g729::kFrameSamples], get(), stream[i].bytes.data(), mode, &type),
                  CODEC_STATUS_OK);
        stream[i].type = static_cast<G729FrameType>(type);
    }
    return stream;
}

} // namespace vek::test
