// The two-stage gain codebooks: G.729 clause 3.9.2 and Annex D clause D.5.9.
#pragma once

#include "codecs/speech/g729/dimensions.h"

namespace vek::g729 {

/// The entries of the two stages add up to the pitch gain, and to the factor that corrects the predicted code gain.
struct GainEntry {
    // Sums reach about 1.36 in `kGainCodebook` and 1.58 in `kGainCodebook6k4`, so a pitch gain
    // above 1 is possible when the search is not tamed.
    float pitch;
    // Multiplies the predicted gain, so a sum of 1 means that the prediction was exact.
    float codeFactor;
};

template <size_t kEntries>
struct GainStage {
    // Sorted by `codeFactor` in a first stage and by `pitch` in a second. The gain search counts
    // thresholds to find a starting entry and then tries those that follow, so it depends on this
    // order.
    std::array<GainEntry, kEntries> entries;
    std::array<uint8_t, kEntries> codeOfEntry; ///< Chosen so that one wrong bit does little harm.
    // The inverse of `codeOfEntry`, so both must change together. In the first stage of
    // `kGainCodebook`, entry 2 has code 4, and code 4 leads back to entry 2.
    std::array<uint8_t, kEntries> entryOfCode;
};

inline constexpr size_t kFirstGainEntries = 8;

// A word is the first stage's code times `kSecondEntries` plus the second's, so words run to 127
// with 16 second entries and to 63 with 8.
template <size_t kSecondEntries>
struct GainCodebook {
    GainStage<kFirstGainEntries> first;
    GainStage<kSecondEntries> second;
    // The predictor stores decibels, and a factor of 0 has no finite value there. Both stages of
    // `kGainCodebook6k4` have an entry with factor 0, hence its floor of 0.2. The smallest sum in
    // `kGainCodebook` is 0.185094, so its floor of 0 has no effect.
    float leastRememberedFactor; ///< A smaller one enters the gain predictor as this.
};

/// For 8 and 11.8 kbit/s.
inline constexpr GainCodebook<16> kGainCodebook{
    .first =
        {
            .entries = {{
                {0.00001F, 0.185084F},
                {0.094719F, 0.296035F},
                {0.111779F, 0.613122F},
                {0.003516F, 0.65978F},
                {0.117258F, 1.134277F},
                {0.197901F, 1.214512F},
                {0.021772F, 1.801288F},
                {0.163457F, 3.3157F},
            }},
            .codeOfEntry = {5, 1, 4, 7, 3, 0, 6, 2},
            .entryOfCode = {5, 1, 7, 4, 2, 0, 6, 3},
        },
    .second =
        {
            .entries = {{
                {0.050466F, 0.244769F},
                {0.121711F, 0.00001F},
                {0.313871F, 0.072357F},
                {0.375977F, 0.292399F},
                {0.49387F, 0.59341F},
                {0.556641F, 0.064087F},
                {0.645363F, 0.362118F},
                {0.706138F, 0.14611F},
                {0.809357F, 0.397579F},
                {0.866379F, 0.199087F},
                {0.923602F, 0.599938F},
                {0.925376F, 1.742757F},
                {0.942028F, 0.029027F},
                {0.983459F, 0.414166F},
                {1.055892F, 0.227186F},
                {1.158039F, 0.724592F},
            }},
            .codeOfEntry = {4, 6, 0, 2, 12, 14, 8, 10, 15, 11, 9, 13, 7, 3, 1, 5},
            .entryOfCode = {2, 14, 3, 13, 0, 15, 1, 12, 6, 10, 7, 9, 4, 11, 5, 8},
        },
    .leastRememberedFactor = 0,
};

inline constexpr GainCodebook<8> kGainCodebook6k4{
    .first =
        {
            .entries = {{
                {0.357003F, 0},
                {0.178752F, 0.065771F},
                {0.575276F, 0.166704F},
                {0.370335F, 0.371903F},
                {0.220734F, 0.411803F},
                {0.193548F, 0.566385F},
                {0.238962F, 0.785625F},
                {0.304379F, 1.360714F},
            }},
            .codeOfEntry = {0, 4, 6, 5, 2, 1, 7, 3},
            .entryOfCode = {0, 5, 4, 7, 1, 3, 2, 6},
        },
    .second =
        {
            .entries = {{
                {0, 0.254841F},
                {0.243384F, 0},
                {0.273293F, 0.447009F},
                {0.480707F, 0.477384F},
                {0.628117F, 0.694884F},
                {0.660905F, 1.684719F},
                {0.729735F, 0.655223F},
                {1.002375F, 0.959743F},
            }},
            .codeOfEntry = {0, 4, 3, 7, 5, 1, 6, 2},
            .entryOfCode = {0, 5, 7, 2, 1, 4, 6, 3},
        },
    .leastRememberedFactor = 0.2F,
};

} // namespace vek::g729
