/*
 * Turns the compatible pair and the transmission channels into the output channels, in place in
 * `samples`. The transmission channels are dequantised first, then prediction adds filtered L0 and
 * R0 to them, then each subband is dematrixed, and last the matrix weights are applied. Prediction
 * has to come before dematrixing, which overwrites L0 and R0 in slots 0 and 1. The only state that
 * lasts from one frame to the next is the prediction history, owned by the caller.
 */
#include "codecs/mpa/multichannel/reconstruction.h"

#include <algorithm>

namespace vek::mpa {
namespace {

/// A slot that borrows its samples holds a copy of their codes, so this restores dynamic crosstalk as well.
void mpaMcDequantize(const Extension& extension, const ChannelCodes& codes, ChannelSamples& samples) {
    for (int slot = kFirstExtensionSlot; slot < extension.slots(); ++slot)
        requantize(codes[slot], samples[slot]);
}

void predict(const Extension& extension, PredictionHistory& history, ChannelSamples& samples) {
    for (int subband = 0; subband < kPredictedSubbands; ++subband) {
        for (int source = 0; source < kMaxBaseChannels; ++source) {
            // The history moves on for every predicted subband, even one without predictors in
            // this frame, because a later frame may reach back into it.
            auto& past = history[source][subband];
            std::copy(past.end() - kPredictionReach, past.end(), past.begin());
            for (int time = 0; time < kMaxSlots; ++time)
                past[kPredictionReach + time] = samples[source][time * kSubbands + subband];
        }
        const SubbandPrediction& prediction = extension.prediction[subband];
        for (const Predictor& predictor : std::span(prediction.predictors).first(prediction.count)) {
            const auto& past = history[predictor.source][subband];
            // The earliest sample needed is at time 0 with delay 7 and i = 2: kPredictionReach is
            // 9, so the index is 9 + 0 - 7 - 2 = 0, the start of the history.
            for (int time = 0; time < kMaxSlots; ++time)
                for (int i = 0; i < predictor.order; ++i)
                    samples[predictor.target][time * kSubbands + subband] +=
                        predictor.coefficients[i] * past[kPredictionReach + time - predictor.delay - i];
        }
    }
}

/// By tc_allocation: the slots of the channels that T2, T3 and T4 carry.
using Carried = std::array<uint8_t, kMaxExtensionChannels>;

// The tables are static because the caller keeps a span into them. Rows for fewer than three
// channels end in zeros, which read as slot kL, so only the first matrixedChannels() entries of a
// row count. An empty result means that there is nothing to dematrix.
std::span<const Carried> carriedChannels(MpaMcLayout layout) {
    constexpr uint8_t kL = 0, kR = 1, kC = 2, kS = 3, kLs = 3, kRs = 4;
    static constexpr std::array<Carried, 8> k32{{{kC, kLs, kRs},
                                                 {kL, kLs, kRs},
                                                 {kR, kLs, kRs},
                                                 {kC, kL, kRs},
                                                 {kC, kLs, kR},
                                                 {kC, kL, kR},
                                                 {kR, kL, kRs},
                                                 {kL, kLs, kR}}};
    static constexpr std::array<Carried, 6> k31{{{kC, kS}, {kL, kS}, {kR, kS}, {kC, kL}, {kC, kR}, {kL, kR}}};
    // Without a centre, the surround channels lie one slot lower.
    static constexpr std::array<Carried, 4> k22{{{kLs - 1, kRs - 1}, {kL, kRs - 1}, {kLs - 1, kR}, {kL, kR}}};
    static constexpr std::array<Carried, 3> kOneChannel{{{kC}, {kL}, {kR}}};
    switch (layout) {
    case MPA_LAYOUT_3_2:
        return k32;
    case MPA_LAYOUT_3_1:
        return k31;
    case MPA_LAYOUT_2_2:
        return k22;
    case MPA_LAYOUT_2_0:
        return {};
    default:
        return kOneChannel;
    }
}

/// Something of L0 and something of R0.
struct Pair {
    float left, right;
};

/// By slot: how much of each channel the compatible pair holds.
std::array<Pair, kMaxChannelSlots> downmix(const Extension& extension, int tcAllocation) {
    constexpr Pair kLeft{1, 0}, kRight{0, 1}, kBoth{1, 1}, kOpposed{-1, 1}, kHalfOpposed{-0.5, 0.5};
    const bool phaseMixed = extension.header.dematrixProcedure == MPA_DEMATRIX_PHASE_MIXED;
    switch (extension.config.configurationIndex) {
    case MPA_LAYOUT_3_2:
        return {kLeft, kRight, kBoth, phaseMixed ? kHalfOpposed : kLeft, phaseMixed ? kHalfOpposed : kRight};
    case MPA_LAYOUT_3_1:
        // With left and right carried (5), centre and surround can only be told apart by their phase.
        return {kLeft, kRight, kBoth, phaseMixed || tcAllocation == 5 ? kOpposed : kBoth};
    case MPA_LAYOUT_2_2:
        return {kLeft, kRight, kLeft, kRight};
    default:
        return {kLeft, kRight, kBoth};
    }
}

/// The weights that get two channels back out of their mix. Two that are mixed alike, the surround channels of a
/// phase-mixed stream, both get their mean.
std::array<Pair, 2> invert(Pair first, Pair second) {
    // For a centre of {1, 1} and a surround of {-1, 1} the determinant is 2, and the weights are
    // {0.5, 0.5} and {-0.5, 0.5}: half the sum and half the difference. The shares are small exact
    // fractions, so the comparison with zero is exact.
    const float determinant = first.left * second.right - first.right * second.left;
    if (determinant == 0) {
        // For two channels of {-0.5, 0.5} the norm is 1 and the weights are {-0.5, 0.5}. A
        // remainder of -0.5 and 0.5 times their sum then gives half the sum.
        const float norm = 2 * (first.left * first.left + first.right * first.right);
        const Pair mean{first.left / norm, first.right / norm};
        return {mean, mean};
    }
    return {{{second.right / determinant, -second.left / determinant},
             {-first.right / determinant, first.left / determinant}}};
}

/// Takes the carried channels out of L0 and R0, and solves what remains for the other two.
void dematrix(const Extension& extension, int subband, ChannelSamples& samples) {
    const int tcAllocation = extension.tcAllocations[subbandGroup(subband)];
    const auto choices = carriedChannels(extension.config.configurationIndex);
    // An allocation without a row leaves the subband as it was transmitted.
    if (tcAllocation >= std::ssize(choices))
        return;
    const auto carried = std::span(choices[tcAllocation]).first(extension.header.matrixedChannels());
    // The two lowest slots that are not carried. The channels number two more than the carried
    // ones, so the search ends within them.
    std::array<int, 2> missing{};
    for (int slot = 0, found = 0; found < 2; ++slot)
        if (std::find(carried.begin(), carried.end(), slot) == carried.end())
            missing[found++] = slot;
    const auto shares = downmix(extension, tcAllocation);
    const auto weights = invert(shares[missing[0]], shares[missing[1]]);

    // Take 3/2 with allocation 1 and no phase mixing: T2 to T4 carry left and both surrounds, so
    // right and centre are missing. What remains is C on the left and R + C on the right, and the
    // weights {-1, 1} and {1, 0} give R and C.
    for (int i = subband; i < kMaxFrameSamples; i += kSubbands) {
        // Results are gathered here first, since a transmission channel may belong in a slot whose
        // own sample is still to be read.
        std::array<float, kMaxChannelSlots> channels{};
        Pair rest{samples[0][i], samples[1][i]};
        for (size_t t = 0; t < carried.size(); ++t) {
            const float sample = channels[carried[t]] = samples[kFirstExtensionSlot + t][i];
            rest.left -= shares[carried[t]].left * sample;
            rest.right -= shares[carried[t]].right * sample;
        }
        for (size_t m = 0; m < missing.size(); ++m)
            channels[missing[m]] = weights[m].left * rest.left + weights[m].right * rest.right;
        for (size_t slot = 0; slot < kFirstExtensionSlot + carried.size(); ++slot)
            samples[slot][i] = channels[slot];
    }
}

void denormalise(const MpaMcHeader& header, ChannelSamples& samples) {
    const MatrixWeights& weights = kMatrixWeights[header.dematrixProcedure];
    // Without a centre this equals kFirstExtensionSlot, so the slots after the front pair go
    // straight to the surround weight. Slots beyond the matrixed channels are not scaled.
    const int firstSurroundSlot = kFirstExtensionSlot + header.centreChannels();
    for (int slot = 0; slot < kFirstExtensionSlot + header.matrixedChannels(); ++slot) {
        const float weight = slot < kFirstExtensionSlot ? weights.front
                             : slot < firstSurroundSlot ? weights.centre
                                                        : weights.surround;
        for (float& sample : samples[slot])
            sample *= weight;
    }
}

} // namespace

void reconstructChannels(const Extension& extension, const ChannelCodes& codes, PredictionHistory& history,
                         ChannelSamples& samples) {
    mpaMcDequantize(extension, codes, samples);
    if (extension.mcPredictionOn)
        predict(extension, history, samples);
    // Without a matrix, slots 0 and 1 already hold their final channels, and no weights apply.
    if (extension.header.dematrixProcedure == MPA_DEMATRIX_NONE)
        return;
    // The matrix equations hold for weighted channels, so the weights are undone only after all
    // subbands are solved.
    for (int subband = 0; subband < kSubbands; ++subband)
        dematrix(extension, subband, samples);
    denormalise(extension.header, samples);
}

} // namespace vek::mpa
