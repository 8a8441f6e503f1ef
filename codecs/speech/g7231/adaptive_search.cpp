/*
 * Chooses the lag and the gain entry with which the past excitation best matches the target. For
 * each candidate lag the past is filtered for every tap, and the products of the taps with the
 * target and with each other become one set of terms, so that an entry's score is a plain dot
 * product with them. The gain tables are rearranged at compile time so that several entries are
 * scored at once. Once the adaptive vector is known, g7231UpdateTarget subtracts its filtered form
 * from the target.
 */
#include "codecs/speech/g7231/adaptive_search.h"

#include "codecs/speech/g7231/adaptive_codebook.h"
#include "codecs/speech/g7231/correlation.h"
#include "codecs/speech/g7231/scaling.h"
#include "codecs/speech/g7231/taming.h"
#include "dsp/alignment.h"
#include "dsp/pair_products.h"

namespace vek::g7231 {
namespace {

constexpr int kMaxCandidates = 4;
constexpr int kTerms = std::tuple_size_v<AdaptiveGains>;

/// A gain table in the order of the search: for each pair of terms, the two values of every entry.
constexpr int kScoredEntries = roundUp(kAdaptiveGainCount, WidePairs::kSums);
using GainColumns = std::array<std::array<int16_t, 2 * kScoredEntries>, kTerms / 2>;

template <size_t kEntries>
constexpr GainColumns columnsOf(const std::array<AdaptiveGains, kEntries>& table) {
    // Starts as zeros, so entries that only fill up the last vector score 0. Term 5 of entry 8
    // goes to column 2, position 17.
    GainColumns columns{};
    for (size_t entry = 0; entry < kEntries; ++entry)
        for (int term = 0; term < kTerms; ++term)
            columns[term / 2][2 * entry + term % 2] = table[entry][term];
    return columns;
}

alignas(kRecordAlignment) constexpr GainColumns kShortLagColumns = columnsOf(kShortLagGains);
alignas(kRecordAlignment) constexpr GainColumns kAdaptiveColumns = columnsOf(kAdaptiveGains);

/// What each tap alone would contribute to the weighted speech. Neighbouring taps see the same signal one sample
/// apart, so only the last needs a convolution.
std::array<PaddedSubframe, kPitchTaps> filterTaps(const int16_t* history, int lag, const PaddedSubframe& h) {
    std::array<int16_t, kWindowSamples> window;
    g7231AdaptiveWindow(history, lag, window.data());
    std::array<int32_t, kPaddedSamples> sums{};
    g7231Convolve(&window[kPitchTaps - 1], h.data(), sums.data(), kSubframeSamples);

    std::array<PaddedSubframe, kPitchTaps> filtered;
    for (int n = 0; n < kPaddedSamples; ++n)
        filtered.back()[n] = wrap16(roundShift(sums[n], 15));
    // Runs downwards because each tap follows from the next one: y[tap][n] = y[tap + 1][n - 1] +
    // h[n] * window[tap]. The added product belongs to the one older sample with which this tap's
    // signal starts.
    for (int tap = kPitchTaps - 2; tap >= 0; --tap) {
        std::array<int16_t, 1 + kPaddedSamples> delayed;
        delayed[0] = 0;
        std::ranges::copy(filtered[tap + 1], &delayed[1]);
        // The delay pushes the subframe's last output into the padding. It is cleared because the
        // energies and cross products run over all 64 samples and would count it.
        delayed[kSubframeSamples] = 0;
        for (int n = 0; n < kPaddedSamples; ++n)
            filtered[tap][n] = wrap16(delayed[n] + multiplyRounded(h[n], window[tap]));
    }
    return filtered;
}

/// The 20 sums that, times an entry of a gain table, give the error which that entry removes.
void g7231AdaptiveTerms(const int16_t* history, int lag, const PaddedSubframe& target, const PaddedSubframe& h,
                        int32_t* terms) {
    const auto filtered = filterTaps(history, lag, h);
    for (const PaddedSubframe& tap : filtered)
        *terms++ = doubleSat32(g7231DotProduct32(tap.data(), target.data(), kPaddedSamples));
    for (const PaddedSubframe& tap : filtered)
        *terms++ = doubleSat32(g7231Energy(tap.data(), kPaddedSamples));
    // The energy of a sum of taps holds each cross product twice, hence a factor of four here
    // where the energies are doubled. The order (1,0), (2,0), (2,1) and so on has to match the
    // terms of the gain tables.
    for (int tap = 1; tap < kPitchTaps; ++tap)
        for (int other = 0; other < tap; ++other)
            *terms++ = shiftSat32(g7231DotProduct32(filtered[tap].data(), filtered[other].data(), kPaddedSamples), 2);
}

/// Scores at least the first `count` entries.
template <class Pairs>
void g7231GainTableScores(const GainColumns& columns, const int16_t* terms, int32_t* scores, int count) {
    using Sums = typename Pairs::Sums;
    // The last round may pass `count`. Its extra scores still fit, because the columns and the
    // caller's score array are both rounded up to whole vectors.
    for (int entry = 0; entry < count; entry += Pairs::kSums) {
        // Neither half of an entry is large enough to overflow, but their sum is.
        constexpr int kHalf = kTerms / 2;
        Sums first{};
        Sums second{};
        for (int term = 0; term < kHalf; term += 2) {
            Pairs::multiplyAdd(first, &columns[term / 2][2 * entry], terms + term);
            Pairs::multiplyAdd(second, &columns[(kHalf + term) / 2][2 * entry], terms + kHalf + term);
        }
        // Clamps `second` to what `first` leaves room for, so the final addition cannot overflow.
        // With first = -2000000000 the lowest allowed second is -147483648, and a second of
        // -500000000 gives exactly INT32_MIN.
        const Sums lowest = INT32_MIN - (first < 0 ? first : 0);
        const Sums highest = INT32_MAX - (first > 0 ? first : 0);
        const Sums raised = second < lowest ? lowest : second;
        storeVector(scores + entry, first + (raised > highest ? highest : raised));
    }
}

Peak bestEntry(const GainColumns& columns, const int16_t* terms, int count) {
    return withWidestPairs([&]<class Pairs>(Pairs) {
        std::array<int32_t, kScoredEntries> scores;
        g7231GainTableScores<Pairs>(columns, terms, scores.data(), count);
        // Only the first `count` scores compete, so an entry past the bound cannot win even if its
        // score was computed.
        return firstLargest(scores.data(), count);
    });
}

} // namespace

DspStatus g7231AdaptiveCodebookSearch(int openLoopLag, const int16_t* target, const int16_t* impulseResponse,
                                      const int16_t* history, const int32_t* tamingErrors, int16_t* lagOffset,
                                      int16_t* gainIndex, int subframe, int16_t sineFlag, int32_t rateCode) {
    if (anyNull(target, impulseResponse, history, tamingErrors, lagOffset, gainIndex))
        return DSP_STATUS_NULL_POINTER;
    const bool odd = subframe % 2 != 0;
    const int candidates = odd ? kMaxCandidates : kMaxCandidates - 1;
    // The highest candidate must still find its samples in the history: open-loop lags go up to
    // 142 in an even subframe and 141 in an odd one, which tries one lag more.
    if (openLoopLag < kMinLag || openLoopLag > kHistorySamples - candidates || !isSubframe(subframe) ||
        !isRateCode(rateCode))
        return DSP_STATUS_OUT_OF_RANGE;

    std::array<int16_t, kMaxCandidates * kTerms> terms;
    withWidestVectors([&] {
        const PaddedSubframe paddedTarget = padSubframe(target);
        const PaddedSubframe h = padSubframe(impulseResponse);
        // Zeroed because an even subframe fills only three of the four sets, and the normalisation
        // below reads them all.
        std::array<int32_t, terms.size()> sums{};
        for (int offset = 0; offset < candidates; ++offset)
            g7231AdaptiveTerms(history, centreLag(openLoopLag, offset), paddedTarget, h, &sums[offset * kTerms]);
        // All candidates share one normalisation instead of having one each, because their scores
        // are compared across lags.
        g7231NormalizeToI16(sums, terms.data());
    });

    const GainBounds bounds =
        tamedGainBounds(tamingErrors, centreLag(openLoopLag, 0), centreLag(openLoopLag, candidates - 1), sineFlag < 0);
    // If no entry scores above zero, the centre lag and entry 0 stand. On equal scores the lower
    // lag is kept.
    Peak best{0, 0};
    *lagOffset = kCentreOffset;
    for (int offset = 0; offset < candidates; ++offset) {
        // The lag of an even subframe is sent as the pair's open-loop lag, and so it chooses the table.
        const bool shortLag = usesShortLagGains(odd ? openLoopLag : centreLag(openLoopLag, offset), rateCode);
        const Peak entry = shortLag ? bestEntry(kShortLagColumns, &terms[offset * kTerms], bounds.shortLagGains)
                                    : bestEntry(kAdaptiveColumns, &terms[offset * kTerms], bounds.adaptiveGains);
        if (entry.value > best.value) {
            best = entry;
            *lagOffset = wrap16(offset);
        }
    }
    *gainIndex = wrap16(best.index);
    return DSP_STATUS_OK;
}

void g7231UpdateTarget(const Subframe& adaptive, const Subframe& impulseResponse, Subframe& target) {
    WideSubframe filtered;
    g7231Convolve(adaptive.data(), impulseResponse.data(), filtered.data(), kSubframeSamples);
    // The subtraction happens inside the rounding, so halves round up in the target: a filtered
    // value of 8192 changes nothing, 8193 takes off 1, and -8192 adds 1.
    withWidestVectors([&] {
        // A Q13 response, and the synthesis filter's halving: 14 bits are rounded off.
        for (int n = 0; n < kSubframeSamples; ++n)
            target[n] = saturate16(target[n] + (wrap32(int64_t{8192} - filtered[n]) >> 14));
    });
}

} // namespace vek::g7231
