/*
 * Converts pitch lags to and from their code words, and supplies lags where a word is lost or a
 * lag is doubtful. Fractional lags are handled as a single count of thirds, which lagFromThirds
 * splits back into a whole part and -1, 0 or 1 thirds. A second subframe's word is relative to a
 * range derived from the first subframe's lag, so encoder and decoder must derive that range from
 * the same lag.
 */
#include "codecs/speech/g729/pitch_lag.h"

#include <algorithm>
#include <cstdlib>

namespace vek::g729 {
namespace {

// A first subframe's words count thirds of a sample from 19 1/3, and then whole samples from 85.
constexpr int32_t kThirdsOfWordZero = 58;
// This is 3 * 85 - 58 = 197. Word 196 is 254 thirds, or 84 2/3, and word 197 is 85.
constexpr int32_t kFirstWholeOnlyWord = 3 * kFirstWholeOnlyLag - kThirdsOfWordZero;

/// A second subframe's words count thirds from this many below the start of its range.
constexpr int32_t kThirdsBelowRange = 2;

/// At 6.4 kbit/s, the word of the last offset that has fractions.
constexpr int32_t kLastFineWord = kFirstFineOffset + 3 * (kLastFineOffset - kFirstFineOffset);

int32_t inThirds(PitchLag lag) {
    return 3 * lag.whole + lag.thirds;
}

LagRange rangeFrom(int32_t first, int32_t span) {
    // Moving the start rather than cutting the end keeps the span constant, on which the word
    // layout relies. Around a first lag of 142 the ten lags are 134..143, not 137..146.
    first = std::clamp(first, kMinLag, kMaxLag - span);
    return {first, first + span};
}

PitchLag decodeFirstLag(int32_t word) {
    if (word < kFirstWholeOnlyWord)
        return lagFromThirds(word + kThirdsOfWordZero);
    return {word - kFirstWholeOnlyWord + kFirstWholeOnlyLag, 0};
}

PitchLag decodeSecondLag(int32_t word, LagRange range, G729FrameType type) {
    // Word 0 lies two thirds below the range: with first = 50 it is 148 thirds, or 49 1/3.
    if (type != G729_FRAME_6K4)
        return lagFromThirds(3 * range.first - kThirdsBelowRange + word);
    if (word < kFirstFineOffset)
        return {range.first + word, 0};
    // Words 0..2 are whole offsets, 3..12 run in thirds from offset 3 to offset 6, and from 13 on
    // they are whole again, starting at offset 7.
    if (word <= kLastFineWord)
        return lagFromThirds(3 * (range.first + kFirstFineOffset) + word - kFirstFineOffset);
    return {range.first + kLastFineOffset + word - kLastFineWord, 0};
}

} // namespace

LagRange lagsAround(int32_t lag) {
    return rangeFrom(lag - 3, 6);
}

LagRange secondSubframeLags(int32_t firstLag) {
    return rangeFrom(firstLag - 5, 9);
}

int32_t encodeFirstLag(PitchLag lag) {
    // 85 itself belongs here because 84 2/3 is held as 85 with -1 thirds. With no fraction, both
    // branches give 197.
    if (lag.whole <= kFirstWholeOnlyLag)
        return inThirds(lag) - kThirdsOfWordZero;
    return lag.whole - kFirstWholeOnlyLag + kFirstWholeOnlyWord;
}

// Inverts decodeSecondLag for the same range and type. At 6.4 kbit/s a fraction must stay between
// offsets 3 and 6: offset 3 with -1 thirds would become word 2, which decodes as a whole lag.
int32_t encodeSecondLag(PitchLag lag, LagRange range, G729FrameType type) {
    const int32_t offset = lag.whole - range.first;
    if (type != G729_FRAME_6K4)
        return 3 * offset + lag.thirds + kThirdsBelowRange;
    if (offset < kFirstFineOffset)
        return offset;
    if (offset <= kLastFineOffset)
        return kFirstFineOffset + 3 * (offset - kFirstFineOffset) + lag.thirds;
    return kLastFineWord + offset - kLastFineOffset;
}

PitchLag g729DecodePitchLag(const G729FrameParams& params, int sub, int32_t firstLag) {
    const int32_t word = params.subframes[sub].pitch;
    return sub == 0 ? decodeFirstLag(word) : decodeSecondLag(word, secondSubframeLags(firstLag), params.type);
}

PitchLag concealPitchLag(PitchLag& previousLag, G729FrameType type) {
    if (type == G729_FRAME_11K8)
        return previousLag;
    const PitchLag lag{previousLag.whole, 0};
    // Consecutive losses lengthen the lag by one each time up to 143, so 142 is followed by 143
    // and then 143 again.
    previousLag.whole = std::min(lag.whole + 1, kMaxLag);
    return lag;
}

PitchLag g729TrackPitchLag(PitchLag lag, LagTracker& tracker) {
    constexpr int32_t kMostSteadiness = 7;
    const int32_t shorter = std::min(lag.whole, tracker.trackedLag);
    const int32_t longer = std::max(lag.whole, tracker.trackedLag);
    const auto differsByFactor = [&](int32_t factor) { return std::abs(factor * shorter - longer) < 5; };

    if (differsByFactor(1)) {
        tracker.lagTrackCount = std::min(tracker.lagTrackCount + 1, kMostSteadiness);
        tracker.trackSavedLag = lag;
    } else if (!differsByFactor(2) && !differsByFactor(3) && !differsByFactor(4)) {
        tracker.lagTrackCount = 0;
        tracker.trackSavedLag = lag;
    } else if (tracker.lagTrackCount > 0) {
        // Each replacement uses up one unit of steadiness, so a lasting change is accepted in the
        // end. With a tracked lag of 40, a lag of 81 is within 5 of its double and yields the
        // saved lag while the count lasts; at zero, 81 passes through and becomes the tracked lag.
        --tracker.lagTrackCount;
        lag = tracker.trackSavedLag;
    }
    tracker.trackedLag = lag.whole;
    return lag;
}

} // namespace vek::g729
