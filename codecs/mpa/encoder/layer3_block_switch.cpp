#include "codecs/mpa/encoder/layer3_block_switch.h"

#include <algorithm>

namespace vek::mpa::encoder {
namespace {

constexpr int kSegmentSlots = kShortBlockLength / 2;

/// The middle half of the next granule's first short window begins here.
constexpr int kFirstSegmentSlot = kGranuleSlots + 9;

/// The subbands below this one are left out of the total energy.
constexpr int kLowestSubband = 3;

constexpr float kInaudibleEnergy = 1e-9F;

using SegmentEnergies = std::array<float, kShortWindows>;

PaddedLines<kSubbands> subbandEnergies(SubbandHistory subbands, int segment) {
    PaddedLines<kSubbands> energies{};
    const float* samples = &subbands[(kFirstSegmentSlot + segment * kSegmentSlots) * kSubbands];
    for (int slot = 0; slot < kSegmentSlots; ++slot, samples += kSubbands)
        for (int subband = 0; subband < kSubbands; ++subband)
            energies[subband] += samples[subband] * samples[subband];
    return energies;
}

/// The average follows a fall at once and a rise slowly.
bool highBandRises(EnergyTrack& track, const SegmentEnergies& energies, float attackFactor) {
    bool rises = false;
    for (const float energy : energies) {
        rises |= energy > attackFactor * track.average;
        track.average = energy <= track.average ? energy : 0.1F * energy + 0.9F * track.average;
    }
    return rises && std::ranges::max(energies) >= kInaudibleEnergy;
}

bool totalRises(EnergyTrack& track, const SegmentEnergies& energies) {
    constexpr float kAttackFactor = 100;
    bool rises = false;
    for (const float energy : energies) {
        rises |= energy > kAttackFactor * track.average;
        track.average = 0.5F * track.average + 0.5F * energy;
    }
    return rises && std::ranges::max(energies) >= kInaudibleEnergy;
}

/// The last window that is far louder than the one before it.
int windowOfAttack(const EnergyTrack& track, const SegmentEnergies& energies) {
    constexpr float kLeap = 20;
    for (int window = kShortWindows - 1; window >= 0; --window)
        if (energies[window] > kLeap * (window > 0 ? energies[window - 1] : track.previous))
            return window;
    return kNoAttack;
}

} // namespace

void mpaL3DetectAttack(BlockSwitch& state, SubbandHistory subbands, int bandLimitSubbands, float attackFactor) {
    constexpr float kQuietHighBand = 0.001F;
    const int middle = (bandLimitSubbands + 1) / 2;
    SegmentEnergies high, total;
    for (int segment = 0; segment < kShortWindows; ++segment) {
        const auto energies = subbandEnergies(subbands, segment);
        high[segment] = sumOf(energies, {middle, bandLimitSubbands});
        total[segment] = high[segment] + sumOf(energies, {kLowestSubband, middle});
    }

    const bool inHighBand = highBandRises(state.high, high, attackFactor);
    const bool inTotal = totalRises(state.total, total) && std::ranges::max(high) < kQuietHighBand;
    int window = inHighBand ? windowOfAttack(state.high, high)
                 : inTotal  ? windowOfAttack(state.total, total)
                            : kNoAttack;
    state.high.previous = high.back();
    state.total.previous = total.back();

    // An attack in the last window reaches into the next granule, and is left to be found there again.
    if (window == kShortWindows - 1) {
        window = kNoAttack;
        state.high.average = high[1];
    }
    state.attackAhead = inHighBand || inTotal;
    state.attackWindow = state.attackWindowAhead;
    state.attackWindowAhead = window;
}

BlockType chooseBlockType(BlockSwitch& state, bool attackAhead) {
    const BlockType proposed = state.pendingType;
    if (attackAhead) {
        state.pendingType = BLOCK_SHORT;
        return proposed == BLOCK_NORMAL ? BLOCK_START : BLOCK_SHORT;
    }
    state.pendingType = proposed == BLOCK_SHORT ? BLOCK_STOP : BLOCK_NORMAL;
    return proposed;
}

} // namespace vek::mpa::encoder
