#include "codecs/speech/g7231/voice_activity.h"

#include "codecs/speech/g7231/correlation.h"
#include "codecs/speech/g7231/filters.h"

namespace vek::g7231 {
namespace {

/// Whether the lags of the last two frames are all close to multiples of the shortest.
bool hasSteadyPitch(const std::array<int16_t, 4>& lags) {
    constexpr int kMultiples = 8;
    const int shortest = std::min<int>(*std::ranges::min_element(lags), kHistorySamples);
    int matches = 0;
    for (const int16_t lag : lags)
        for (int multiple = 1; multiple <= kMultiples; ++multiple)
            matches += std::abs(multiple * shortest - lag) <= kLagRefinement;
    return matches == std::ssize(lags);
}

/// The power of the frame's last three subframes behind the noise filter.
int32_t residualEnergy(const int16_t* speech, const int16_t* noiseFilter) {
    constexpr int16_t kAveraging = 2913; // 16/180, Q15
    std::array<int16_t, kFrameSamples - kSubframeSamples> residual;
    g7231FirFilter(noiseFilter, kLpcOrder, speech + kSubframeSamples, residual.data(), residual.size(), 14);
    return g7231MultiplySat32x16(doubleSat32(g7231Energy(residual.data(), residual.size())), kAveraging);
}

/// The level falls quickly to a quieter frame, and creeps up while nothing voiced is heard.
void trackNoise(G7231VadState& vad, int32_t energy) {
    constexpr int32_t kLowestLevel = 128;
    constexpr int32_t kHighestLevel = 0x1FFFF;
    int32_t level = vad.noiseLevel;
    if (level > vad.prevEnergy)
        level = vad.prevEnergy + (level >> 2) - (vad.prevEnergy >> 2);
    level += vad.adaptCount == 0 ? level >> 5 : -(level >> 11);
    vad.noiseLevel = std::clamp(level, kLowestLevel, kHighestLevel);
    vad.prevEnergy = energy;
}

/// From five times the noise level when that is low, to 2.2 times when it is high.
int32_t voiceThreshold(int32_t noiseLevel) {
    // Q12: the factor at the bottom of each octave of the level, the highest octave first.
    constexpr std::array<int32_t, 11> kFactors = {9170,  9170,  9170,  9170,  10289, 11544,
                                                  12953, 14533, 16306, 18296, 20529};
    const int32_t scaled = noiseLevel << 13; // The highest level is in octave 1.
    const int octave = g7231NormShift(scaled);
    const int32_t fraction = (scaled << octave >> 15) & 0x7E00; // Q15: the place in the octave, to six bits.
    const int32_t fall = kFactors[octave] - kFactors[octave - 1];
    const int32_t factor = ((kFactors[octave] << 15) - fraction * fall) >> 15;
    return factor * (noiseLevel >> 2) >> 10;
}

/// Two loud frames in a row keep the next six as voice.
bool applyHangover(G7231VadState& vad, bool loud) {
    vad.voiceCount = std::clamp<int16_t>(vad.voiceCount + (loud ? 1 : -1), 0, 3);
    vad.hangoverCount = vad.voiceCount >= 2 ? 6 : wrap16(vad.hangoverCount + loud);
    const bool voice = loud || vad.hangoverCount != 0;
    if (vad.hangoverCount != 0 && vad.voiceCount == 0)
        --vad.hangoverCount;
    return voice;
}

} // namespace

FrameKind g7231DetectVoiceActivity(const std::array<int16_t, 2>& prevLags, G7231VadState& vad, const int16_t* speech,
                                   const int16_t* noiseFilter, SineFlag sineFlag, uint32_t& adaptCount) {
    std::ranges::copy(prevLags, &vad.lags[2]);
    const bool periodic = hasSteadyPitch(vad.lags) || sineFlag == kSine;
    std::ranges::copy(prevLags, vad.lags.begin());
    vad.adaptCount = std::clamp(vad.adaptCount + (periodic ? 2 : -1), 0, 6);
    adaptCount = vad.adaptCount;

    const int32_t energy = residualEnergy(speech, noiseFilter);
    trackNoise(vad, energy);
    return applyHangover(vad, energy >= voiceThreshold(vad.noiseLevel)) ? FrameKind::Speech : FrameKind::Untransmitted;
}

} // namespace vek::g7231
