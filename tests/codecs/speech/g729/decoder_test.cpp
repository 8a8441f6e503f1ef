// What the standard's streams do not show: damaged and hostile frames, and the reduced decoder's concealment.
#include "tests/codecs/speech/g729/streams.h"

#include <cmath>

namespace vek::test {
namespace {

using namespace g729;

// The shift binds first, so the word is 32 | 5 = 37.
constexpr int32_t kLoudestGainWord = 2 << 4 | 5;

// A default CodedFrame is an erasure, so a stream made from a count alone is a run of lost frames.
Stream erased(size_t frames) {
    return Stream(frames);
}

// The parameters are packed once and the bytes copied, so every frame is the same.
Stream repeated(const G729FrameParams& params, size_t frames) {
    CodedFrame frame{params.type};
    packFrame(params, frame.bytes.data());
    return Stream(frames, frame);
}

/// Decodes a clean stream after whatever came before, and compares its end with that of a fresh decoder.
void expectRecovery(Decoder& decoder) {
    // Only the last 4000 samples are compared, which leaves the samples before them for the old
    // state to die away. The reference decoder has the same codec type, since the two types need
    // not sound alike.
    const Stream clean = Encoder().encode(noise(150 * kFrameSamples, 3000), G729_MODE_8K);
    const Pcm expected = Decoder(decoder->type).decode(clean);
    const Pcm actual = decoder.decode(clean);
    EXPECT_GE(snr(PcmView(expected).last(4000), PcmView(actual).last(4000)), 50);
}

TEST(G729Decoder, RecoversFromRandomFramesOfEveryType) {
    for (const int32_t codecType : {kG729FullCodec, kG729ReducedCodec}) {
        Decoder decoder(codecType);
        unsigned seed = 0;
        for (const uint8_t draw : randomBytes(300)) {
            // The reduced decoder refuses backward frames, so they are drawn for the full one
            // only.
            const bool backward = draw >= 128 && codecType == kG729FullCodec;
            // One byte sets a whole burst. A draw of 200 gives type 200 % 6 - 1 = 1, a length of 1
            // + 200 % 7 = 5 frames and, for the full decoder, backward LPC. The types run from -1
            // to 4, and the decoder is not restarted between bursts.
            decoder.decode(randomStream(static_cast<G729FrameType>(draw % 6 - 1), 1 + draw % 7, ++seed,
                                        backward ? LpcMode::Backward : LpcMode::Forward));
        }
        expectRecovery(decoder);
    }
}

TEST(G729Decoder, RecoversFromSustainedMaximumGain) {
    for (const auto& [type, lpcMode] :
         {std::pair{G729_FRAME_8K, LpcMode::Forward}, {G729_FRAME_11K8, LpcMode::Backward}}) {
        G729FrameParams params{};
        params.type = type;
        params.lpcMode = lpcMode;
        params.subframes.fill({2, {}, kLoudestGainWord});
        Decoder decoder;
        const Pcm roar = decoder.decode(repeated(params, 500));
        // These two checks make sure that the gain really built up: samples end at 32767, so an
        // RMS above 20000 is close to the limit. Without them the recovery below could pass after
        // a harmless signal.
        EXPECT_GT(decoder->gainConcealment.previousGains.pitch, 1.2F);
        EXPECT_GT(rms(PcmView(roar).last(800)), 20000);
        expectRecovery(decoder);
    }
}

TEST(G729Decoder, FadesToSilenceInALongErasureWithoutMeetingDenormals) {
    const Pcm chord = chordsWithPauses(90);
    for (const auto& [codecType, mode] : {std::pair{kG729FullCodec, G729_MODE_8K},
                                          {kG729FullCodec, G729_MODE_11K8},
                                          {kG729ReducedCodec, G729_MODE_8K}}) {
        Decoder decoder(codecType);
        // The chords fill the decoder's histories, so that the erasure has something to fade from.
        decoder.decode(Encoder().encode(chord, mode));
        Pcm fade;
        EXPECT_FALSE(meetsDenormals([&] { fade = decoder.decode(erased(2600)); }));
        // An RMS of exactly 0 means that each sample from frame 400 on is zero, while the gain
        // behind them goes on shrinking in the frames that follow.
        EXPECT_EQ(rms(PcmView(fade).subspan(400 * kFrameSamples)), 0);
        EXPECT_EQ(decoder->gainConcealment.previousGains.code, 0) << "the fade went through the whole range of floats";
    }
}

TEST(G729Decoder, ReducedOneConcealsWithBothCodebooksAndFadesAtEveryRate) {
    for (const G729Mode mode : {G729_MODE_8K, G729_MODE_11K8}) {
        Decoder decoder(kG729ReducedCodec);
        const Pcm tone = decoder.decode(Encoder().encode(sine(200, 8000, 4 * kFrameSamples), mode));
        const Pcm concealed = decoder.decode(erased(40));
        // At 8000 samples a second a 200 Hz tone has a period of 40 samples, so a frame holds
        // whole periods and the amplitude is not blurred by its edges. The first lost frame must
        // still carry the tone, and the fortieth must be below a tenth of its level.
        EXPECT_GT(amplitudeAt(PcmView(concealed).first(kFrameSamples), 200, 8000), 5000);
        EXPECT_LT(rms(PcmView(concealed).last(kFrameSamples)), rms(tone) / 10);
    }
}

TEST(G729Decoder, ConcealsOnlyTheFirstLagAfterAParityError) {
    G729FrameParams params{};
    params.type = G729_FRAME_8K;
    Stream frame = repeated(params, 1);
    ASSERT_EQ(frame[0].bytes[3], 0b0010'0000) << "the parity of a pitch word of 0 is 1";
    // This clears the parity bit, the only bit set in the byte, so the pitch word stays 0 and just
    // its check fails.
    frame[0].bytes[3] = 0;
    Decoder decoder;
    decoder.decode(frame);
    // The first subframe takes the lag of 60 that a stream starts from; the second word, 0, counts 5 2/3 below it.
    EXPECT_EQ(decoder->previousLag, (PitchLag{54, 1}));
    // A parity error costs the frame its first lag and no more, so the next frame must not be
    // treated as one that follows a loss.
    EXPECT_FALSE(decoder->previousErased);
}

/// Every fifth frame with its parity bit flipped. The bit follows the mode bits of an 11.8 kbit/s frame, the LSP words
/// of a forward one and the first pitch word.
Stream withParityErrors(Stream stream) {
    for (size_t i = 4; i < stream.size(); i += 5) {
        CodedFrame& frame = stream[i];
        // A forward 8 kbit/s frame gives 18 + 8 = 26, which is mask 0x20 of byte 3. At 11.8 kbit/s
        // a forward frame gives 28, mask 0x08 of byte 3, and a backward one gives 10, mask 0x20 of
        // byte 1.
        const int bit = (frame.type == G729_FRAME_11K8 ? 2 : 0) + (isBackward(frame) ? 0 : 18) + 8;
        frame.bytes[bit / 8] ^= 0x80 >> bit % 8;
    }
    return stream;
}

// The parity guards the first pitch word alone. The second is decoded as sent, from the lag concealed for the first.
TEST(G729Decoder, DecodesEverySecondLagOfAStreamWithParityErrors) {
    SKIP_WITHOUT_STANDARDS();
    for (const char* name : {"encoded_8k", "encoded_11k8"}) {
        const Stream sound = standardStream(name);
        const Stream damaged = withParityErrors(sound);
        Decoder decoder;
        Pcm decoded;
        for (size_t i = 0; i < damaged.size(); ++i) {
            const G729FrameParams params = unpackFrame(damaged[i].bytes.data(), damaged[i].type);
            // The flag must be set for exactly the frames that were altered, so this also shows
            // that the sound stream has no parity errors of its own.
            ASSERT_EQ(params.parityError, damaged[i] != sound[i]) << "frame " << i;
            // This must be read before the frame is decoded, because decoding leaves the second
            // subframe's lag in its place.
            const PitchLag concealed = decoder->previousLag;
            const Pcm samples = decoder.decode({damaged[i]});
            decoded.insert(decoded.end(), samples.begin(), samples.end());
            if (params.parityError) {
                // The second word counts from a window around the first lag. Encoding the decoded
                // lag again, with the window around the concealed one, must therefore give back
                // the word that was sent.
                EXPECT_EQ(encodeSecondLag(decoder->previousLag, secondSubframeLags(concealed.whole), params.type),
                          params.subframes[1].pitch)
                    << "frame " << i;
            }
        }
        const double quality = snr(Decoder().decode(sound), decoded);
        std::cout << name << ": SNR " << quality << " dB against the undamaged stream\n";
        EXPECT_GE(quality, 3.5) << "replacing both lags gives 0.7 dB at 8 kbit/s and 1.9 dB at 11.8 kbit/s";
    }
}

TEST(G729Decoder, ConcealsParityErrorsAsFfmpegDoes) {
    SKIP_WITHOUT_STANDARDS();
    const Stream damaged = withParityErrors(standardStream("encoded_8k"));
    const double agreement = snr(decodedByFfmpeg(damaged), Decoder().decode(damaged));
    std::cout << "SNR " << agreement << " dB\n";
    EXPECT_GE(agreement, 30) << "replacing both lags gives 1.7 dB; undamaged, the stream gives 35 dB";
}

TEST(G729Decoder, ConcealsAFrameWhoseModeBitsDiffer) {
    Stream damaged = randomStream(G729_FRAME_11K8, 6);
    Stream lost = damaged;
    // The first two bits of the frame are its mode bits and must agree. Setting one of them turns
    // 00 into 10 here and into 01 in frame 4. The sound frames after each show that the state left
    // behind also matches that of a true loss.
    damaged[2].bytes[0] |= 0x80;
    damaged[4].bytes[0] |= 0x40;
    lost[2] = lost[4] = {};
    EXPECT_TRUE(Decoder().decode(damaged) == Decoder().decode(lost));
}

TEST(G729Decoder, ContinuesComfortNoiseThroughErasuresAtTheLevelOfTheSidFrame) {
    G729FrameParams sid{};
    sid.type = G729_FRAME_SID;
    sid.sid.energy = 20;
    Decoder lossy;
    Decoder silent;
    lossy.decode(repeated(sid, 1));
    silent.decode(repeated(sid, 1));
    std::vector<float> levels;
    for (int frame = 0; frame < 50; ++frame) {
        // One decoder loses the frames and the other is told that nothing was sent. After a SID
        // frame both must go on with the same noise, sample for sample.
        EXPECT_EQ(lossy.decode(erased(1)), silent.decode({{G729_FRAME_NONE}}));
        levels.push_back(std::sqrt(silent->lastExcitationEnergy / kFrameSamples));
    }
    // The level is exact except where two pulses coincide, in about one frame of four.
    std::sort(levels.begin(), levels.end());
    EXPECT_NEAR(levels[levels.size() / 2], 316.979, 0.01);
    // The loudest and the quietest of the 50 frames stay within 3 dB, so the noise does not fade
    // as concealed speech would.
    EXPECT_LT(decibels(levels.back() / levels.front()), 3);
}

} // namespace
} // namespace vek::test
