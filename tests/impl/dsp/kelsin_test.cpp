#include "impl/dsp/kelsin_level.h"
#include "tests/support/files.h"
#include "tests/support/log_lines.h"

#include <vek/dsp.h>

#include <gmock/gmock.h>

#include <climits>
#include <cstring>
#include <numeric>

namespace vek::test {
namespace {

using namespace dsp;

boost::shared_ptr<IKelsin> conditioner(unsigned sampleRate, unsigned flags) {
    auto kelsin = IKelsin::New(sampleRate);
    kelsin->setFlags(flags);
    return kelsin;
}

Pcm condition(IKelsin& kelsin, PcmView nearEnd, PcmView farEnd = {}, size_t callBytes = 160) {
    Bytes audio = toBytes(nearEnd);
    const Bytes reference = toBytes(farEnd);
    for (size_t at = 0; at < audio.size(); at += callBytes)
        kelsin.process(&audio[at], std::min(callBytes, audio.size() - at), &audio[at],
                       reference.empty() ? nullptr : &reference[at]);
    return toPcm(audio);
}

/// What the microphone hears of the loudspeaker: 40 ms later, and half as loud.
Pcm echoOf(PcmView played, unsigned sampleRate) {
    Pcm echo(sampleRate * 40 / 1000);
    for (const int16_t sample : played.first(played.size() - echo.size()))
        echo.push_back(static_cast<int16_t>(sample / 2));
    return echo;
}

/// By how many dB the audio from the fifth second on is lowered. The level control has a gain of its own, so this is
/// measured against the input and against a conditioner without flags, and the smaller figure counts.
double reduction(IKelsin& kelsin, PcmView nearEnd, PcmView farEnd = {}) {
    const auto level = [&](PcmView audio) { return rms(audio.subspan(5 * kelsin.sampleRate())); };
    const double untreated = level(condition(*conditioner(kelsin.sampleRate(), 0), nearEnd));
    const double lowered = decibels(std::min(level(nearEnd), untreated) / level(condition(kelsin, nearEnd, farEnd)));
    std::cout << "lowered by " << lowered << " dB at " << kelsin.sampleRate() << " Hz\n";
    return lowered;
}

TEST(Kelsin, LowersAnEchoBy15DbWithinFiveSeconds) {
    for (const unsigned rate : {8000, 16000, 44100}) {
        const Pcm played = noise(6 * rate, 8000);
        EXPECT_GE(reduction(*conditioner(rate, KELSIN_FLAG_ECHO_CANCELLATION), echoOf(played, rate), played), 15);
    }
}

TEST(Kelsin, LowersTheEchoOfSpeechBy15DbWithinFiveSeconds) {
    SKIP_WITHOUT_STANDARDS();
    const Pcm played = standardsAudio("speech_16k.wav");
    EXPECT_GE(reduction(*conditioner(16000, KELSIN_FLAG_ECHO_CANCELLATION), echoOf(played, 16000), played), 15);
}

TEST(Kelsin, CancelsOnlyWhatItsTailReachesAndForgetsItOnReset) {
    const Pcm played = noise(6 * 8000, 8000);
    const Pcm echo = echoOf(played, 8000);
    const auto kelsin = conditioner(8000, KELSIN_FLAG_ECHO_CANCELLATION);
    for (const int tailMs : {0, -5, 16}) {
        kelsin->setParam(KELSIN_PARAM_ECHO_TAIL, tailMs);
        EXPECT_LT(reduction(*kelsin, echo, played), 6) << tailMs;
    }
    kelsin->setParam(KELSIN_PARAM_ECHO_TAIL, 100);
    EXPECT_GE(reduction(*kelsin, echo, played), 15);

    const auto next200Ms = [&] {
        return rms(PcmView(condition(*kelsin, PcmView(echo).first(3200), played)).subspan(1600));
    };
    const double adapted = next200Ms();
    kelsin->resetEcho();
    EXPECT_GT(next200Ms(), 2 * adapted);

    kelsin->setParam(KELSIN_PARAM_ECHO_TAIL, INT_MAX);
    EXPECT_EQ(kelsin->param(KELSIN_PARAM_ECHO_TAIL), INT_MAX);
    next200Ms();
}

TEST(Kelsin, LowersSteadyNoiseBy10Db) {
    for (const unsigned rate : {8000, 16000, 48000})
        for (const int amplitude : {1000, 8000})
            EXPECT_GE(reduction(*conditioner(rate, KELSIN_FLAG_NOISE_SUPPRESSION), noise(6 * rate, amplitude)), 10);
}

TEST(Kelsin, BringsSpeechTowardsTheTargetOfItsGainControl) {
    SKIP_WITHOUT_STANDARDS();
    const auto levelFor = [](int target) {
        const auto kelsin = conditioner(16000, KELSIN_FLAG_AGC);
        kelsin->setParam(KELSIN_PARAM_AGC_TARGET, target);
        return rms(condition(*kelsin, standardsAudio("speech_16k.wav")));
    };
    EXPECT_GT(levelFor(8000), 2 * levelFor(2000));
}

TEST(Kelsin, GivesTheSameAudioAfterItsLeadInHoweverItIsSplitIntoCalls) {
    const Pcm tone = sine(1000, 44100, 22050, 8000);
    const Pcm whole = condition(*conditioner(44100, 0), tone, {}, 1'000'000);
    EXPECT_THAT(Pcm(whole.begin(), whole.begin() + 512), testing::Each(0));
    EXPECT_GT(snr(PcmView(whole).subspan(2 * 512 + 8820), PcmView(whole).subspan(2 * 512 + 8820 + 441)), 30);
    EXPECT_GT(amplitudeAt(PcmView(whole).last(4410), 1000, 44100), 8000);
    for (const size_t callBytes : {1, 14, 440, 1024})
        EXPECT_EQ(condition(*conditioner(44100, 0), tone, {}, callBytes), whole) << callBytes;

    for (const unsigned rate : {1, 399})
        EXPECT_EQ(condition(*conditioner(rate, 7), noise(100), {}, 6).size(), 100U);
}

TEST(Kelsin, KnowsThreeParameters) {
    LogLines log;
    const auto kelsin = IKelsin::New(8000);
    kelsin->setParam(3, 5);
    EXPECT_THAT((std::array{kelsin->param(0), kelsin->param(1), kelsin->param(2), kelsin->param(3)}),
                testing::ElementsAre(-30, 8000, 250, 0));
    EXPECT_EQ(log.take(), std::vector<std::string>(2, "[WARN] vek::dsp::impl::Kelsin: unknown kelsin param"));
}

class KelsinLevel : public testing::Test {
protected:
    KelsinLevel() { kelsinLevelSetDb(6, 6, &state); }

    Pcm level(Pcm audio) {
        EXPECT_EQ(kelsinLevelProcessI16(audio.data(), audio.data(), static_cast<int>(audio.size()), &state), 0);
        return audio;
    }

    KelsinLevelState state;
};

TEST_F(KelsinLevel, RaisesQuietSpeechByItsLargestGainAndCatchesASuddenPeak) {
    EXPECT_EQ(level(Pcm(8000, 200)).back(), 200 / 32) << "too faint for a talk burst";
    EXPECT_EQ(level(Pcm(8000, 1000)).back(), 3801);
    EXPECT_THAT(level(Pcm(8, -32768)), testing::Each(-16422));
    EXPECT_EQ(state.attack, 0.001F);

    const Pcm recovery = level(Pcm(2000, 1000));
    EXPECT_LT(recovery[80], 600);
    EXPECT_EQ(recovery.back(), 3801);
}

TEST_F(KelsinLevel, TakesBackABurstOfFewerThan50LoudBlocks) {
    for (const int loudBlocks : {49, 50}) {
        level(Pcm(8000, 0));
        level(Pcm(8 * loudBlocks, 5000));
        EXPECT_GT(state.gain, 0.1F);
        EXPECT_THAT(level(Pcm(16000, 0)), testing::Each(0));
        EXPECT_EQ(state.burstCount, loudBlocks == 50);
        EXPECT_EQ(state.gain == 0.03125F, loudBlocks < 50);
    }
}

// The sums come from a model of the level control that was written apart from it.
TEST_F(KelsinLevel, FollowsAClickAndTwoTalkBursts) {
    struct Stretch {
        int16_t input;
        int blocks;
        int outputSum; ///< Of one sample of each block.
    };
    for (const auto& [input, blocks, outputSum] : {Stretch{30, 400, 0},
                                                   {9000, 30, 78183},
                                                   {0, 800, 0},
                                                   {3000, 100, 542935},
                                                   {14000, 700, 11495400},
                                                   {6000, 300, 2978032},
                                                   {20, 900, 60452},
                                                   {2000, 200, 1520600},
                                                   {20000, 200, 3284400},
                                                   {5000, 300, 2381889}}) {
        const Pcm output = level(Pcm(8 * blocks, input));
        EXPECT_EQ(std::accumulate(output.begin(), output.end(), 0) / 8, outputSum) << input;
    }
}

TEST_F(KelsinLevel, RefusesBadArgumentsAndChangesNothing) {
    unsigned size = 0;
    EXPECT_EQ(kelsinLevelStateSize(&size), 0);
    EXPECT_EQ(size, 124U);

    const KelsinLevelState before = state;
    Pcm audio(16, 1000);
    EXPECT_EQ(kelsinLevelSetDb(-1, 6, &state), -7);
    EXPECT_EQ(kelsinLevelProcessI16(audio.data(), audio.data(), 12, &state), -7);
    EXPECT_EQ(kelsinLevelProcessI16(audio.data(), nullptr, 8, &state), -8);
    EXPECT_EQ(kelsinLevelInit(nullptr), -8);
    EXPECT_EQ(audio, Pcm(16, 1000));
    EXPECT_EQ(std::memcmp(&state, &before, size), 0);
}

} // namespace
} // namespace vek::test
