/*
 * Weighs whether the backward filter predicts a frame well enough to spare it a filter of its own.
 * g729SelectLpcMode turns three sets of filters into prediction gains and compares them under a
 * tolerance that widens with the stored evidence. It then passes its decision to
 * g729UpdateLpcModeStatistics, so that one frame's outcome shapes the tolerance of the next.
 * Frames without a choice go through relaxLpcModeStatistics instead. What lasts between frames is
 * in the caller's LpcModeStatistics and in the previous mode that the caller passes.
 */
#include "codecs/speech/g729/lpc_mode_decision.h"

#include "codecs/speech/g729/lp_filter.h"
#include "codecs/speech/g729/vector_arithmetic.h"

namespace vek::g729 {
namespace {

/// With less evidence than this, no frame turns to backward LPC.
constexpr int16_t kLeastStationarity = 13000;
constexpr int32_t kMostStationarity = 32000;

/// A backward run of this length adds to the evidence. A shorter one costs some, for each frame that it lacks.
constexpr int16_t kLongRun = 20;
constexpr int32_t kCostPerMissingFrame = 250;

/// Below this change of the LSPs, a wholly stationary signal stays with backward LPC.
constexpr float kUnchangedSpectrum = 0.03F;

struct Step {
    float beyondDb;
    int32_t evidence;
};

constexpr std::array<Step, 5> kStepsUp{{{4, 3200}, {3, 2400}, {2, 1600}, {1, 800}, {0, 400}}};
constexpr std::array<Step, 5> kStepsDown{{{4.7F, 6400}, {4, 3200}, {3, 1600}, {2, 800}, {1, 400}}};

// The steps must be sorted from the highest threshold down, as the first one exceeded wins: 2.5 dB
// earns 1600 from kStepsUp. At or below the last threshold the result is 0.
int32_t evidenceOf(float advantageDb, std::span<const Step> steps) {
    const auto step = std::find_if(steps.begin(), steps.end(), [=](Step s) { return advantageDb > s.beyondDb; });
    return step == steps.end() ? 0 : step->evidence;
}

float residualEnergyDb(FrameView speech, const PerSubframe<LpFilter>& filters) {
    Frame residual;
    for (int sub = 0; sub < kSubframes; ++sub)
        remember(subframeOf(residual.data(), sub), residualOf(filters[sub], subframeOf(speech.data(), sub)));
    return g729FrameEnergyDb(residual);
}

} // namespace

LpcMode g729SelectLpcMode(FrameView speech, const LpcCandidates& filters, float lspChange, LpcMode previousMode,
                          LpcModeStatistics& statistics) {
    const float energy = g729FrameEnergyDb(speech);
    if (energy < kLeastCountedEnergyDb) {
        // A quiet frame caps the evidence at the threshold itself, so the next louder frame may
        // still turn backward. Run length and counters stay as they are.
        statistics.globalStationarity = std::min(statistics.globalStationarity, kLeastStationarity);
        return LpcMode::Forward;
    }

    const float backwardGain = energy - residualEnergyDb(speech, {filters.backward, filters.backward});
    const float blendedGain = energy - residualEnergyDb(speech, filters.blendedBackward);
    const float forwardGain = energy - residualEnergyDb(speech, filters.forward);
    // The weaker of the two backward variants decides, so neither may predict badly.
    const float lesserGain = std::min(backwardGain, blendedGain);

    const int16_t stationarity = statistics.globalStationarity;
    // Grows from about 2.5 dB at 13000 to 4.66 dB at 32000: the longer the signal has been
    // stationary, the more loss against the forward filters is accepted.
    const float toleranceDb = 1 + 0.000114375F * stationarity;
    const bool goodEnough = stationarity >= kLeastStationarity && lesserGain > forwardGain - toleranceDb;
    const bool unchanged =
        stationarity >= kMostStationarity && lspChange < kUnchangedSpectrum && previousMode == LpcMode::Backward;
    const LpcMode mode = lesserGain > 0 && (goodEnough || unchanged) ? LpcMode::Backward : LpcMode::Forward;

    statistics.backwardDominant = statistics.lpcModeCounters.countFrame(mode);
    g729UpdateLpcModeStatistics(mode, previousMode, backwardGain - forwardGain, statistics);
    return mode;
}

void g729UpdateLpcModeStatistics(LpcMode mode, LpcMode previousMode, float backwardAdvantage,
                                 LpcModeStatistics& statistics) {
    int32_t evidence = statistics.globalStationarity;
    int16_t& run = statistics.backwardRunLength;
    if (mode == LpcMode::Backward) {
        // Stopping at 21 makes the bonus of 2500 fall once, when the run reaches 20. Later frames
        // of the run add 500 each.
        run = std::min<int16_t>(run + 1, kLongRun + 1);
        if (run >= kLongRun)
            evidence = std::min(evidence + (run == kLongRun ? 2500 : 500), INT16_MAX);
    } else if (previousMode == LpcMode::Backward) {
        // A run broken after 5 frames costs 250 * 15 = 3750; one of 20 or more costs nothing.
        evidence -= kCostPerMissingFrame * std::max(kLongRun - run, 0);
        run = 0;
    }
    // From the threshold upwards only long runs add evidence, while a worse backward filter costs
    // some at any level.
    if (evidence < kLeastStationarity)
        evidence += evidenceOf(backwardAdvantage, kStepsUp);
    evidence -= evidenceOf(-backwardAdvantage, kStepsDown);
    statistics.globalStationarity = static_cast<int16_t>(std::clamp(evidence, 0, kMostStationarity));
}

void relaxLpcModeStatistics(LpcModeStatistics& statistics) {
    constexpr int16_t kFadePerFrame = 2621;
    // Evidence at the maximum needs nine such frames to reach neutral. Lower evidence is not
    // raised.
    if (statistics.globalStationarity > kNeutralStationarity)
        statistics.globalStationarity =
            std::max<int16_t>(statistics.globalStationarity - kFadePerFrame, kNeutralStationarity);
    statistics.backwardDominant = false;
}

} // namespace vek::g729
