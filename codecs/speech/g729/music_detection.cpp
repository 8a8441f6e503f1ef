/*
 * Decides whether a frame resembles music by comparing it with running means of noise and by
 * counting traits over blocks of 64 frames. g729DetectMusic measures the frame, lets frames
 * without speech update the noise means, and has updateRates count backward speech frames and
 * periodic frames. Those rates outlast single frames, so music is still recognised through short
 * passages that lack the traits. The lags and gains behind the periodicity test come from
 * PitchHistory, which the caller must feed.
 */
#include "codecs/speech/g729/music_detection.h"

#include "codecs/speech/g729/vector_arithmetic.h"

#include <numeric>

namespace vek::g729 {
namespace {

constexpr int32_t kBlockFrames = 64;

// After so many frames a rate is forgotten.
constexpr int32_t kLongestFlatRun = 150;
constexpr int32_t kLongestWithoutBackward = 500;
constexpr int32_t kLongestWithoutPeriodic = 100;

template <class Value, size_t kSize>
float meanOf(const std::array<Value, kSize>& values) {
    return std::accumulate(values.begin(), values.end(), 0.0F) / kSize;
}

/// The length of a run, which stops counting once it exceeds `longest`.
int32_t extendRun(int32_t length, bool goesOn, int32_t longest) {
    // Settles at longest + 1: with a limit of 150 the run stays at 151, which is enough for
    // callers to see that it was exceeded.
    return goesOn ? std::min(length, longest) + 1 : 0;
}

/// The energy in dB that the first four reflection coefficients leave.
float residualEnergy(const MusicInput& input) {
    float error = 1;
    // Each reflection coefficient k leaves 1 - k * k of the energy. The floor of 0 keeps a
    // coefficient beyond 1 from turning the product negative.
    for (const float reflection : input.reflection.first<4>())
        error *= std::max(1 - square(reflection), 0.0F);
    return decibels(error * input.frame.autocorrelation[0] / kAnalysisSamples + kSmallestNormal);
}

bool isPeriodic(float meanPitchGain, const MusicInput& input) {
    const auto& lags = input.pitch.openLoopLagHistory;
    const float meanLag = meanOf(lags);
    float variance = 0;
    for (const int32_t lag : lags)
        variance += square(static_cast<float>(lag) - meanLag) / (lags.size() - 1);
    // Lags that deviate by less than 1.3 samples make a lower gain sufficient, provided that
    // previousDecisions[0] is set.
    const bool steady = std::sqrt(variance) < 1.3F && meanPitchGain > 0.45F;
    return meanPitchGain > (input.lowRate ? 0.73F : 0.63F) || (steady && input.frame.previousDecisions[0]);
}

/// Closes a frame that `block.count` already includes. At the end of a block the rate keeps the share `keep` of itself.
void advance(BlockRate& block, int32_t frame, float keep, int32_t longestWithout, bool forget) {
    // Must come before the block is closed, because closing it clears the count that is read here.
    block.framesWithout = extendRun(block.framesWithout, block.count == 0, longestWithout);
    // The first block sets the rate outright. Later, a rate of 20 with keep 0.9 and a count of 10
    // becomes 19.
    if (frame % kBlockFrames == 0)
        block.rate =
            smoothed(block.rate, frame == kBlockFrames ? 0 : keep, static_cast<float>(std::exchange(block.count, 0)));
    if (forget || block.framesWithout > longestWithout)
        block.rate = 0;
}

void updateRates(G729MusicState& state, const MusicInput& input) {
    // Comes first, as both the flatness test and isPeriodic use the new mean.
    state.meanPitchGain = smoothed(state.meanPitchGain, 0.8F, meanOf(input.pitch.pitchGainHistory));
    const bool flat = input.reflection[1] >= 0 && input.reflection[1] <= 0.45F && state.meanPitchGain < 0.5F;
    state.flatSpectrumCount = extendRun(state.flatSpectrumCount, flat, kLongestFlatRun);
    const bool forget = state.flatSpectrumCount > kLongestFlatRun;

    if (input.previousLpcMode == LpcMode::Backward && input.activity.speech)
        ++state.backwardSpeech.count;
    advance(state.backwardSpeech, input.frame.frameCounter, 0.9F, kLongestWithoutBackward, forget);

    if (isPeriodic(state.meanPitchGain, input))
        ++state.periodic.count;
    // The more periodic the block, the more slowly the rate moves: from 21 frames on it keeps
    // 0.95, from 26 on 0.98.
    const float keep = state.periodic.count > 25 ? 0.98F : state.periodic.count > 20 ? 0.95F : 0.9F;
    advance(state.periodic, input.frame.frameCounter, keep, kLongestWithoutPeriodic, forget);
}

} // namespace

void PitchHistory::noteLag(int32_t lag) {
    // Rounded mean of the four newest lags; the fifth is about to drop out.
    const int32_t recent = (std::accumulate(openLoopLagHistory.begin(), openLoopLagHistory.end() - 1, 0) + 2) / 4;
    const auto isRecent = [recent](int32_t candidate) { return std::abs(candidate - recent) <= 2; };
    // With recent lags of 40, 81 enters as 40 by halving, and 121 as 40 by thirds. The half is
    // tried first, and a lag that fits neither enters unchanged.
    pushFront(openLoopLagHistory, isRecent(lag / 2) ? lag / 2 : isRecent(lag / 3) ? lag / 3 : lag);
}

void PitchHistory::noteGain(float gain) {
    pushFront(pitchGainHistory, gain);
}

void initMusicDetection(G729MusicState& state) {
    state = {};
    state.meanPitchGain = 0.5F;
}

bool g729DetectMusic(G729MusicState& state, const MusicInput& input) {
    // Taken before the mean is updated, so a noise frame does not draw the reference towards
    // itself first.
    const float spectralDistance = squaredDistance(input.reflection, state.meanReflection);
    const float energy = residualEnergy(input);
    if (!input.activity.speech) {
        g729LinearCombination(state.meanReflection, 0.9F, input.reflection, 0.1F, state.meanReflection);
        state.meanNoiseEnergy = smoothed(state.meanNoiseEnergy, 0.9F, energy);
    }
    updateRates(state, input);

    const bool unlikeNoise = spectralDistance > 0.38F || energy - state.meanNoiseEnergy > 4;
    // No block has been completed during the first 63 frames, so music is assumed until the rates
    // mean something.
    const bool musicLately =
        state.periodic.rate >= 10 || state.backwardSpeech.rate >= 5 || input.frame.frameCounter < kBlockFrames;
    // Standing out from the noise counts only in louder frames, whereas recent music needs little
    // energy.
    return (unlikeNoise && input.activity.energy > 50) || (musicLately && input.activity.energy > 7);
}

} // namespace vek::g729
