// The state is kept in floats. Each expression is worked out in doubles, so that it is rounded once, on being stored.
#include "impl/dsp/kelsin_level.h"

#include "dsp/conversion.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace vek::dsp {
namespace {

using State = KelsinLevelState;
using Block = std::span<const int16_t, kLevelBlockSamples>;

// The stages of a talk burst, in loud blocks.
constexpr int kOnsetBlocks = 10;     ///< Until then the first burst does not raise the gain.
constexpr int kSustainedBlocks = 20; ///< From then on the power follows the weaker blocks too.
constexpr int kSpeechBlocks = 50;    ///< A burst that ends sooner was a click, and is taken back.
constexpr int kSettledBlocks = 500;  ///< From then on the estimates are trusted.
// Counts stop here instead of overflowing 16 bits. It must stay above the stages, or they would
// not be reached.
constexpr int kLargestCount = 16383;

constexpr float kFirstRate = 0.1F;
constexpr float kCatchUpRate = 0.05F;
constexpr double kSettledRate = 0.0025;
constexpr float kFirstWeight = 0.7F;
constexpr float kLastWeight = 0.89F;
constexpr float kWeightGrowth = 0.000461F;
constexpr float kFloorPerPowerLevel = 1456.7665F;
constexpr float kFirstAttack = 0.001F;
constexpr float kAttackGrowth = 0.1F;

float blend(double oldShare, double oldValue, double newShare, double newValue) {
    return static_cast<float>(oldShare * oldValue + newShare * newValue);
}

float grown(double value, double share) {
    return static_cast<float>(value + share * value);
}

void countUp(int16_t& count) {
    count = static_cast<int16_t>(std::min(count + 1, kLargestCount));
}

void measure(State& s, Block block) {
    int sum = 0;
    int peak = 0;
    // Eight squares of -32768 add up to 2^33, which needs 64 bits; a single one, 2^30, still fits
    // an int.
    int64_t squares = 0;
    for (const int sample : block) {
        sum += std::abs(sample);
        peak = std::max(peak, std::abs(sample));
        squares += sample * sample;
    }
    s.blockMean = static_cast<float>(sum) / kLevelBlockSamples;
    s.blockPower = static_cast<float>(squares) / kLevelBlockSamples;
    s.blockPeak = static_cast<float>(peak);
    // The newest block has four fifths of the weight. The peak below fades by 1% a block, so it
    // halves in about 69 blocks and carries a burst over short gaps.
    s.smoothMean = blend(0.2F, s.smoothMean, 0.8F, s.blockMean);
    s.peakMean = std::max(0.99F * s.peakMean, s.smoothMean);
}

/// The floor falls quickly, rises slowly, and ignores what is twice as loud as itself.
void trackNoise(State& s) {
    // From a floor of 50, a mean of 30 gives 48, a mean of 90 gives 50.4, and a mean of 100
    // changes nothing.
    float floor = s.noiseFloor;
    if (s.smoothMean < floor)
        floor = blend(0.9F, floor, 0.1F, s.smoothMean);
    else if (s.smoothMean < 2 * floor)
        floor = blend(0.99F, floor, 0.01F, s.smoothMean);

    const bool knowsSpeech =
        s.burstCount >= 2 || (s.burstCount == 1 && s.loudCount > kSettledBlocks && s.rate < kSettledRate);
    const float impliedBySpeech = knowsSpeech ? s.powerLevel * kFloorPerPowerLevel : 0;
    s.noiseFloor = std::min(std::max({impliedBySpeech, floor, s.noiseMin}), s.noiseMax);
    // With the default bounds this lies between about 16.5 and 261.5.
    s.threshold = 4 * s.noiseFloor;

    const float slow = s.slowLevel <= s.smoothMean ? blend(0.99F, s.slowLevel, 0.01F, s.smoothMean)
                                                   : blend(0.7F, s.slowLevel, 0.3F, s.smoothMean);
    s.slowLevel = std::max(slow, s.noiseFloor);
}

// Runs before `trackPower` and `adaptGain` touch the block, so the saved values are those from
// before the burst. The burst is counted at its start, so `burstCount` is already 1 during the
// first.
void beginBurst(State& s) {
    s.active = 1;
    s.weight = kFirstWeight;
    s.savedRate = s.rate;
    s.savedPower = s.longPower;
    s.savedGain = s.gain;
    countUp(s.burstCount);
}

void endBurst(State& s) {
    s.active = 0;
    // With the count taken back as well, a click before any real burst leaves the next one to be
    // treated as the first. The weight needs no restoring, since `beginBurst` sets it.
    if (s.loudCount < kSpeechBlocks) {
        s.rate = s.savedRate;
        s.longPower = s.savedPower;
        s.gain = s.savedGain;
        --s.burstCount;
    }
}

void trackBursts(State& s) {
    // Counted before the burst is opened, so that a loud opening block is included. Outside a
    // burst the count is cleared at the end, after `endBurst` has read it.
    if (s.blockMean > s.threshold)
        countUp(s.loudCount);

    if (s.peakMean > s.threshold) {
        s.hangCount = 0;
        if (!s.active)
            beginBurst(s);
    } else if (s.active) {
        countUp(s.hangCount);
        // The test is for equality, so `hangBlocks` must be a whole number that the counter can
        // reach. 200 blocks are 1600 samples, or 200 ms at 8000 Hz.
        if (s.hangCount == s.hangBlocks)
            endBurst(s);
    }
    if (!s.active)
        s.loudCount = 0;
}

/// Early in the first burst the gain grows only on blocks that stand out, because it may be no more than noise.
void chooseStep(State& s) {
    const bool early = s.burstCount == 1 && s.loudCount < kSettledBlocks;
    const bool standsOut = s.loudCount >= kOnsetBlocks && 3.0 * s.slowLevel <= s.smoothMean;
    // A step of 0 only stops growth: `adaptGain` can still lower the gain to its cap.
    s.step = !early || standsOut ? s.gainStep : 0;
}

void trackSpeechLevel(State& s) {
    // Between bursts the level restarts from the best estimate so far. Within one it jumps up to a
    // higher peak, sinks towards a lower one by a thousandth of the gap per block, and holds once
    // the peak is no longer above the threshold.
    if (!s.active)
        s.speechLevel = s.burstCount == 0 ? s.peakMean : s.powerLevel;
    else if (s.speechLevel < s.peakMean)
        s.speechLevel = s.peakMean;
    else if (s.peakMean > s.threshold)
        s.speechLevel = blend(0.999F, s.speechLevel, 0.001F, s.peakMean);
}

void trackPower(State& s) {
    const bool settled = s.loudCount >= kSettledBlocks;
    if (s.active) {
        // When the first burst has over ten times the power of the estimate, the estimate learns
        // at a rate of at least 0.05.
        if (s.burstCount == 1 && !settled && s.longPower < double{0.1F} * s.blockPower)
            s.rate = std::max(s.rate, kCatchUpRate);

        // A pause before the estimates settle sends the weight back to its start; the power is
        // left alone.
        if (s.smoothMean < s.threshold) {
            if (!settled)
                s.weight = kFirstWeight;
        } else if (s.blockMean >= s.threshold || s.loudCount >= kSustainedBlocks) {
            // From 0.1 the rate goes to 0.09 and then 0.0819.
            const double rate = s.rate - double{s.rate} * s.rate; // falls like 1/n: a running mean
            s.longPower = static_cast<float>(s.longPower + (double{s.blockPower} - s.longPower) * rate);
            s.rate = static_cast<float>(rate);
        }
    } else {
        s.rate = s.burstCount == 0 ? kFirstRate : std::max(s.rate, s.rateMin);
    }
    // The default of 1/300 keeps the power adapting however long a burst lasts.
    s.rate = std::max(s.rate, s.rateFloor);

    s.powerLevel = static_cast<float>(std::sqrt(double{s.longPower}) * s.weight);
    // About 500 blocks without a pause take the weight from 0.7 to 0.88, after which it is frozen.
    if (!settled)
        s.weight = std::min(grown(s.weight, kWeightGrowth), kLastWeight);
}

void adaptGain(State& s) {
    const double target = s.targetLevel;
    double aim = s.gainMax;
    double cap = s.gainMax;
    if (double{s.powerLevel} * s.gainMax >= target)
        aim = cap = target / s.powerLevel;
    else if (double{s.speechLevel} * s.gainMax >= target)
        aim = target / s.speechLevel;
    s.gain = static_cast<float>(std::min(s.gain + aim * s.step, cap));
}

/// The applied gain falls at once, to the gain or to what the block's peak allows, and rises gently after a peak.
void limitPeak(State& s) {
    const double gap = double{s.gain} - s.appliedGain;
    s.appliedGain = std::min(static_cast<float>(s.appliedGain + gap * s.attack), s.gain);
    // With a limit of 16423, a peak of 20000 at a gain of 1 brings the gain down to 0.82. The
    // attack then needs 73 blocks of 10% growth to get from 0.001 back to 1.
    if (double{s.blockPeak} * s.appliedGain > s.peakLimit) {
        s.appliedGain = s.peakLimit / s.blockPeak;
        s.attack = kFirstAttack;
    } else {
        s.attack = std::min(grown(s.attack, kAttackGrowth), 1.0F);
    }
}

// The order matters, as each stage reads what earlier ones stored for this same block. The gain is
// held between bursts, but the limiter still runs and the applied gain still moves towards it.
void levelBlock(State& s, Block block, int16_t* out) {
    measure(s, block);
    trackNoise(s);
    trackBursts(s);
    chooseStep(s);
    trackSpeechLevel(s);
    trackPower(s);
    if (s.active)
        adaptGain(s);
    limitPeak(s);

    // The block has been measured in full by now, and each sample is read before its place is
    // written, so `out` may be the input.
    for (const double sample : block)
        *out++ =
            static_cast<int16_t>(vecTruncateToI32(std::clamp<double>(sample * s.appliedGain, INT16_MIN, INT16_MAX)));
}

// Decibels of amplitude: 0 gives 32768, 6 about 16423, and 20 gives 3276.8.
float levelBelowFullScale(double decibels) {
    return static_cast<float>(32768 / std::pow(10, decibels / 20));
}

} // namespace

DspStatus kelsinLevelStateSize(unsigned* size) {
    if (!size)
        return DSP_STATUS_NULL_POINTER;
    *size = sizeof(KelsinLevelState);
    return DSP_STATUS_OK;
}

// This also restores the default target and peak limit, so `kelsinLevelSetDb` has to come after
// it.
DspStatus kelsinLevelInit(KelsinLevelState* state) {
    if (!state)
        return DSP_STATUS_NULL_POINTER;
    *state = {};
    return DSP_STATUS_OK;
}

DspStatus kelsinLevelSetDb(float targetDb, float peakDb, KelsinLevelState* state) {
    if (!state)
        return DSP_STATUS_NULL_POINTER;
    // Both are checked before either is stored, so a refused call changes nothing.
    if (targetDb < 0 || peakDb < 0)
        return DSP_STATUS_OUT_OF_RANGE;
    state->targetLevel = levelBelowFullScale(targetDb);
    state->peakLimit = levelBelowFullScale(peakDb);
    return DSP_STATUS_OK;
}

DspStatus kelsinLevelProcessI16(const int16_t* src, int16_t* dst, int count, KelsinLevelState* state) {
    if (anyNull(src, dst, state))
        return DSP_STATUS_NULL_POINTER;
    // A partial block is refused before anything is written; the caller keeps the remainder for
    // later, as `Kelsin::levelWholeBlocks` does. The state carries over, so audio may be split
    // between calls at any block boundary.
    if (count < kLevelBlockSamples || count % kLevelBlockSamples != 0)
        return DSP_STATUS_OUT_OF_RANGE;
    for (int at = 0; at < count; at += kLevelBlockSamples)
        levelBlock(*state, Block(src + at, kLevelBlockSamples), dst + at);
    return DSP_STATUS_OK;
}

} // namespace vek::dsp
