/*
 * Each frame is reduced to four features, whose distances from running noise means give a raw
 * decision, which smoothing then corrects with the level and the earlier decisions. Frames 1 to 32
 * seed the means; from frame 32 on, decision, smoothing and noise update run in that order. The
 * energy minimum is tracked before all of these, because the noise update pulls the noise energy
 * back towards it. The state has to pass through `initVoiceActivity` first, and `previousEnergy`
 * is written last so that smoothing still sees the previous frame's level.
 */
#include "codecs/speech/g729/voice_activity.h"

#include "codecs/speech/g729/vector_arithmetic.h"
#include "dsp/vector_math.h"

#include <numbers>

namespace vek::g729 {
namespace {

// Frame 32 belongs to both phases: it completes the learning and is also the first to be judged by
// its distance from the noise.
constexpr int32_t kLearningFrames = 32;
constexpr int32_t kBlockFrames = 8;

/// From here on `minimumBuffer` is full.
constexpr int32_t kMinimumFrames = 128;

constexpr float kSilenceDb = 21;

/// A frame within this of the noise's energy, or of the last frame's, counts as no louder.
constexpr float kMarginDb = 3;

/// A smaller spectral distance counts as the noise's own spectrum.
constexpr float kSameSpectrum = 0.002532959F;

constexpr int32_t kLongestExtension = 4;
constexpr int32_t kLongSilence = 10;

/// The autocorrelation of a low-pass filter, with lag 0 halved because the others count twice.
constexpr Autocorrelation kLowBandCorrelation{
    0.120089695F,   0.21398823F,     0.147676930F,    0.07018812F,   0.00980856456F,  -0.020159347F,  -0.0238827001F,
    -0.0148007618F, -0.00503292168F, 0.000121413665F, 0.0011935425F, 0.000659087207F, 0.000150157823F};

/// How much of each mean an update keeps.
struct Inertia {
    float energy;
    float zeroCrossing;
    float spectrum;
};

/// A row for every ten updates.
constexpr int32_t kUpdatesPerRow = 10;
// The means move fast at first and settle later: the energy keeps 0.75 of itself in row 0 but
// 0.995 in the last row. After 25 updates row 2 applies, which keeps 0.95.
constexpr std::array<Inertia, 7> kInertia{{
    {0.75F, 0.8F, 0.6F},
    {0.75F, 0.8F, 0.6F},
    {0.95F, 0.92F, 0.65F},
    {0.97F, 0.94F, 0.7F},
    {0.99F, 0.96F, 0.75F},
    {0.995F, 0.99F, 0.75F},
    {0.995F, 0.998F, 0.75F},
}};

struct Features {
    float energy;
    float lowBandEnergy;
    float zeroCrossing;
    Lsf lsf;
};

Features measure(const VadInput& input) {
    // Rounding or the truncated filter can bring the sum slightly below zero, which the logarithm
    // could not take.
    const float lowBand = std::max(dot(input.autocorrelation, kLowBandCorrelation.data()), 0.0F);
    Features features{};
    // The tiny addend keeps the logarithm finite when the frame is all zeros.
    features.energy = decibels(input.autocorrelation[0] / kAnalysisSamples + kSmallestNormal);
    features.lowBandEnergy = decibels(2 * lowBand / kAnalysisSamples + kSmallestNormal);
    // One sample more than a frame gives `kFrameSamples` neighbouring pairs, so the division below
    // yields a rate per pair.
    vecCountZeroCrossingsF32(&input.speech[kAnalysisPast], kFrameSamples + 1, &features.zeroCrossing,
                             DSP_ZERO_CROSSING_NEGATIVE_PRODUCT);
    features.zeroCrossing /= kFrameSamples;
    // Dividing by 2 pi turns radians into cycles a sample, the unit of `meanLsf` and of the
    // spectral thresholds; pi becomes 0.5.
    vecMulConstF32(input.lsf.data(), std::numbers::inv_pi_v<float> / 2, features.lsf.data(), kOrder);
    return features;
}

/// Follows the least energy of about the last 128 frames.
void trackMinimum(G729VadState& state, float energy, int32_t frame) {
    auto& blocks = state.minimumBuffer;
    const bool blockEnds = frame % kBlockFrames == 0;
    if (frame <= kMinimumFrames) {
        if (energy < state.runningMinimum)
            state.runningMinimum = state.previousMinimum = energy;
        if (blockEnds) {
            // Frame 8 fills element 0 and frame 128 element 15. The running minimum is left at the
            // largest float, so the next frame starts a new block with its own energy.
            blocks[frame / kBlockFrames - 1] = std::exchange(state.runningMinimum, kLargestFloat);
            state.previousMinimum = *std::min_element(blocks.begin(), blocks.end() - 1); // Without the newest block.
        }
        return;
    }
    // Past frame 128, `runningMinimum` covers the stored blocks together with the current one,
    // while `nextMinimum` covers the current block alone and is what gets stored when it ends.
    if (frame % kBlockFrames == 1) {
        state.runningMinimum = state.previousMinimum;
        state.nextMinimum = kLargestFloat;
    }
    state.runningMinimum = std::min(state.runningMinimum, energy);
    state.nextMinimum = std::min(state.nextMinimum, energy);
    if (blockEnds) {
        slide(blocks, 1);
        blocks.back() = state.nextMinimum;
        state.previousMinimum = *std::min_element(blocks.begin(), blocks.end());
    }
}

/// The first frames set the means. All of them but the silent ones pass as speech.
bool learn(G729VadState& state, const Features& features, int32_t frame) {
    const bool silent = features.energy < kSilenceDb;
    if (silent) {
        ++state.lowEnergyCount;
    } else {
        // The divisor counts the frames that were not silent, this one included, so the means are
        // plain averages: in frame 5 after two silent frames the share is 1/3. It cannot be zero
        // while frames are counted from 1, as this frame is not among the silent ones.
        const float share = 1.0F / static_cast<float>(frame - state.lowEnergyCount);
        state.initialMeanEnergy = smoothed(state.initialMeanEnergy, 1 - share, features.energy);
        state.noiseZeroCrossing = smoothed(state.noiseZeroCrossing, 1 - share, features.zeroCrossing);
        g729LinearCombination(state.meanLsf, 1 - share, features.lsf, share, state.meanLsf);
    }
    if (frame == kLearningFrames) {
        // The noise is first assumed to lie well below the average level: a mean of 50 dB starts
        // it at 40 dB, and its low band at 38 dB.
        state.noiseEnergy = state.initialMeanEnergy - 10;
        state.noiseLowBandEnergy = state.initialMeanEnergy - 12;
    }
    return !silent;
}

/// Speech does not end while it is still above the noise, nor for a few frames while its level holds.
bool hangsOver(G729VadState& state, bool speech, float energy, const std::array<bool, 2>& before) {
    // Every call arms the extension again, so a switch-off below lasts for just the next frame.
    const bool mayExtend = std::exchange(state.extensionEnabled, true);
    if (speech || !before[0])
        return false;
    if (energy > state.noiseEnergy + 2 && energy > kSilenceDb)
        return true;
    if (!mayExtend || !before[1] || std::abs(state.previousEnergy - energy) > kMarginDb)
        return false;
    // The fifth extended frame takes the count to 5. It still passes as speech, but the next one
    // may not be extended. Speech in between does not clear the count.
    if (++state.extensionCount > kLongestExtension) {
        state.extensionEnabled = false;
        state.extensionCount = 0;
    }
    return true;
}

// Turns the raw decision into the final one. `previousDecisions` must hold the final decisions of
// the two frames before, since the hangover builds on them.
bool smooth(G729VadState& state, bool speech, float energy, const VadInput& input) {
    state.forcedSpeech = hangsOver(state, speech, energy, input.previousDecisions);
    if (!speech && !state.forcedSpeech) {
        // The count stops at 11, which is enough to exceed `kLongSilence` and cannot overflow.
        state.silenceCount = std::min(state.silenceCount, kLongSilence) + 1;
        return false;
    }
    // After a long silence, speech has to start with a rise.
    if (std::exchange(state.silenceCount, 0) > kLongSilence && energy - state.previousEnergy <= kMarginDb)
        return false;
    // Raw speech is overruled when it is hardly louder than the noise: with noise at 40 dB, a
    // frame at 42 dB and a second reflection of 0.3 counts as noise. This applies from frame 129
    // on, and never to a frame that the hangover holds.
    const bool likeNoise = energy < state.noiseEnergy + kMarginDb && input.secondReflection < 0.6F;
    return state.forcedSpeech || !likeNoise || input.frameCounter <= kMinimumFrames;
}

void updateNoise(G729VadState& state, const Features& features, float spectralDistance, const VadInput& input) {
    const bool sameSpectrum = spectralDistance < kSameSpectrum;
    // The update depends on these tests and not on the final decision, so the means can also
    // follow a frame that was passed as speech.
    if (sameSpectrum && features.energy < state.noiseEnergy + kMarginDb && input.secondReflection < 0.75F) {
        // The cap of 60 keeps the row index below at 6, the last row.
        state.updateCount = std::min<int32_t>(state.updateCount + 1, kUpdatesPerRow * (kInertia.size() - 1));
        const Inertia& keep = kInertia[state.updateCount / kUpdatesPerRow];
        state.noiseEnergy = smoothed(state.noiseEnergy, keep.energy, features.energy);
        state.noiseLowBandEnergy = smoothed(state.noiseLowBandEnergy, keep.energy, features.lowBandEnergy);
        state.noiseZeroCrossing = smoothed(state.noiseZeroCrossing, keep.zeroCrossing, features.zeroCrossing);
        g729LinearCombination(state.meanLsf, keep.spectrum, features.lsf, 1 - keep.spectrum, state.meanLsf);
    }
    // Raising the noise has to wait for frame 129: until then each block's end leaves
    // `runningMinimum` at the largest float, which would be copied into the noise energy.
    const bool tooLow = sameSpectrum && input.frameCounter > kMinimumFrames && state.noiseEnergy < state.runningMinimum;
    if (tooLow || state.noiseEnergy > state.runningMinimum + 10) {
        state.noiseEnergy = state.runningMinimum;
        // Starting again at row 0 lets the means adapt quickly from the corrected level.
        state.updateCount = 0;
    }
}

} // namespace

void initVoiceActivity(G729VadState& state) {
    state = {};
    // A cleared minimum of 0 dB would hide any energy above it.
    state.runningMinimum = kLargestFloat;
    state.extensionEnabled = true;
}

bool g729VadDecision(const NoiseDistance& distance) {
    // The names bind by position, so they must follow the order of the fields in `NoiseDistance`.
    const auto [lowBand, energy, crossings, spectrum] = distance;
    const std::array withinBoundary{
        spectrum <= 0.00175F * crossings + 0.00085F,
        spectrum <= -0.004545455F * crossings + 0.001159091F,
        energy >= -25 * crossings - 5,
        energy >= 20 * crossings - 6,
        energy >= -4.7F,
        energy >= 8800 * spectrum - 12.2F,
        spectrum <= 0.0009F,
        energy >= 25 * crossings - 7,
        energy >= -29.09091F * crossings - 4.8182F,
        energy >= -5.3F,
        lowBand >= 14000 * spectrum - 15.5F,
        lowBand <= 0.928571F * energy + 1.14285F,
        lowBand >= -1.5F * energy - 9,
        lowBand >= 0.714285F * energy - 2.1428571F,
    };
    // One broken boundary is enough for speech. A distance of all zeros meets all of them and is
    // noise; a frame 10 dB above the noise has energy -10, which fails `energy >= -4.7F`.
    return std::find(withinBoundary.begin(), withinBoundary.end(), false) != withinBoundary.end();
}

VoiceActivity g729DetectVoiceActivity(G729VadState& state, const VadInput& input) {
    const Features features = measure(input);
    // Taken before `learn` can blend this frame into `meanLsf`, which would shrink the distance.
    const float spectralDistance = squaredDistance(features.lsf, state.meanLsf);
    trackMinimum(state, features.energy, input.frameCounter);

    // In frame 32 `learn` is still needed to set the noise energies, though its result is replaced
    // below.
    bool speech = input.frameCounter <= kLearningFrames && learn(state, features, input.frameCounter);
    if (input.frameCounter >= kLearningFrames) {
        const NoiseDistance distance{state.noiseLowBandEnergy - features.lowBandEnergy,
                                     state.noiseEnergy - features.energy,
                                     state.noiseZeroCrossing - features.zeroCrossing, spectralDistance};
        speech = smooth(state, features.energy >= kSilenceDb && g729VadDecision(distance), features.energy, input);
        updateNoise(state, features, spectralDistance, input);
    }
    state.previousEnergy = features.energy;
    return {speech, features.energy};
}

} // namespace vek::g729
