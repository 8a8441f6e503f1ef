/*
 * Raises the masking thresholds of a granule's bands until their perceptual entropy fits a target.
 * Energies yield logarithms and a PE per band, and ThresholdAdaptation starts from these, so a
 * descriptor must have been through mpaL3BandEntropy before mpaL3PerceptualEntropy gets it. The
 * adaptation works on loudness: it adds one amount to the bands that can still move, recounts the
 * PE and repeats, and as a last resort gives up weak bands. The band flags, the loudness limits
 * and the two PE sums are the state that its steps share.
 */
#include "codecs/mpa/encoder/layer3_entropy.h"

#include "codecs/mpa/encoder/logarithms.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vek::mpa::encoder {
namespace {

/// Loudness grows as this root of energy. Thresholds rise by the same loudness in every band.
constexpr float kLoudnessRoot = 4.35F;

// Serves as the logarithm of zero. As peOf asks for a strictly greater energy, a band without
// energy is masked even if its threshold is zero too.
constexpr float kLogOfNothing = -1e8F;

float logOf(float energy) {
    return energy > 0 ? kLog10Of2 * fastLog2(energy) : kLogOfNothing;
}

// Takes the energy to the power 1 / 4.35 by way of a power of two: a logarithm of 4.35 gives a
// loudness of 10.
float loudnessOf(float logEnergy) {
    return fastExp2(logEnergy / (kLog10Of2 * kLoudnessRoot));
}

// With an energy of 1000, a threshold of 10 and 6 lines, the PE is (3 - 1) * 6 = 12.
float peOf(float logEnergy, float logThreshold, int width) {
    return logEnergy > logThreshold ? (logEnergy - logThreshold) * width : kMaskedPe;
}

/// The bands whose thresholds can still rise and that are not yet masked.
struct VariableBands {
    int lines = 0;
    // Weighted by band width, as the PE is, so that (sumLogEnergy - pe) / lines is the mean
    // logarithm of the thresholds per line.
    float sumLogEnergy = 0;
    float pe = 0;

    /// The mean loudness that their thresholds must have for a PE of `wantedPe`.
    float thresholdLoudnessFor(float wantedPe) const { return loudnessOf((sumLogEnergy - wantedPe) / lines); }
};

class ThresholdAdaptation {
public:
    ThresholdAdaptation(std::span<GranuleChannel> channels, float target)
        : _channels(channels), _bands(*channels[0].bands), _target(target) {
        forEachBand([&](BandDescriptor& descriptor, int band, BandLimits& limits) {
            descriptor.flags[band] = BandFlag::Free;
            descriptor.bandsRemoved = false;
            // A copy per channel, because relaxWeakerChannel changes the ratios while the channels
            // share constant GranuleBands.
            limits.noiseRatios[band] = _bands.noiseRatios[band];
        });
    }

    /// The window before an attack is masked by it.
    void excludeWindowsBeforeAttacks() {
        // With an attack in window 2 the inner loop visits bands 1, 4, 7 and so on, which belong
        // to window 1.
        for (GranuleChannel& channel : _channels)
            if (channel.attackWindow > 0)
                for (int band = channel.attackWindow - 1; band < _bands.count; band += kShortWindows)
                    channel.descriptor.flags[band] = BandFlag::Excluded;
    }

    /// The weaker of middle and side may carry as much noise as the stronger.
    void relaxWeakerChannel(const PerBand<bool>& msBandChoice) {
        for (int band = 0; band < _bands.count; ++band) {
            const int weaker = _channels[1].descriptor.energies[band] < _channels[0].descriptor.energies[band];
            BandDescriptor& weak = _channels[weaker].descriptor;
            if (!msBandChoice[band] || weak.energies[band] == 0)
                continue;
            // Afterwards the ratio allows the same noise as the stronger channel's energy would. A
            // ratio of 0.1 with energies of 100 and 5 becomes 0.1 * 100 / 5 = 2: noise above the
            // signal, so the band loses its ceiling.
            float& ratio = _limits[weaker].noiseRatios[band];
            ratio *= _channels[1 - weaker].descriptor.energies[band] / weak.energies[band];
            if (ratio >= 1)
                weak.flags[band] = BandFlag::Excluded;
        }
    }

    /// Keeps the noise ratios of the lowest bands, as many as half the target pays for.
    void excludeUnaffordableBands() {
        PerBand<float> demands{};
        float demand = 0;
        // Noise at exactly its ratio costs a band width * log10(1 / ratio), for example 20 for 10
        // lines at 0.01. The costs of the channels are summed per band, since the loop below
        // excludes a band in all of them at once.
        forEachBand([&](BandDescriptor&, int band, BandLimits& limits) {
            const float bandDemand =
                limits.noiseRatios[band] < 1 ? -logOf(limits.noiseRatios[band]) * _bands.width(band) : 0;
            demands[band] += bandDemand;
            demand += bandDemand;
        });
        for (int band = _bands.count - 1; band >= 0 && demand > 0.5F * _target; demand -= demands[band--])
            for (GranuleChannel& channel : _channels)
                channel.descriptor.flags[band] = BandFlag::Excluded;
    }

    void meetTarget() {
        constexpr int kMaxPasses = 3;
        constexpr float kTolerance = 0.02F;
        forEachBand([&](BandDescriptor& descriptor, int band, BandLimits& limits) {
            limits.ceilings[band] = loudnessOf(logOf(descriptor.energies[band] * limits.noiseRatios[band]));
            limits.thresholds[band] = loudnessOf(logOf(descriptor.thresholds[band]));
            // A free band that already exceeds its ceiling is fixed where it stands; its threshold
            // is not lowered.
            const bool capped =
                descriptor.flags[band] == BandFlag::Free && limits.ceilings[band] < limits.thresholds[band];
            descriptor.flags[band] = capped ? BandFlag::Fixed : descriptor.flags[band];
        });
        countPe();
        // Leaves the descriptor's thresholds exactly as they came, without a round trip through
        // loudness.
        if (pe() < _target)
            return;

        // One rise rarely hits the target, because bands reach their ceilings or become masked on
        // the way. Once the PE is within 2 % the remaining passes do nothing. The check for lines
        // prevents a division by zero in thresholdLoudnessFor.
        for (int pass = 0; pass < kMaxPasses && _variable.lines > 0; ++pass)
            if (std::abs(pe() - _target) > kTolerance * _target)
                raiseThresholds();
        forEachBand([&](BandDescriptor& descriptor, int band, BandLimits& limits) {
            descriptor.thresholds[band] = fastExp2(kLoudnessRoot * fastLog2(limits.thresholds[band]));
        });
        removeWeakBands();
    }

private:
    struct BandLimits {
        PerBand<float> noiseRatios;
        PerBand<float> ceilings;   ///< The loudness of the noise that the ratio allows.
        PerBand<float> thresholds; ///< As a loudness.
    };

    template <class Action>
    void forEachBand(const Action& action) {
        for (size_t channel = 0; channel < _channels.size(); ++channel) {
            BandDescriptor& descriptor = _channels[channel].descriptor;
            for (int band = 0, count = _bands.count; band < count; ++band)
                action(descriptor, band, _limits[channel]);
        }
    }

    float pe() const { return _fixedPe + _variable.pe; }

    // Splits the PE into the part that no rise can change and the part of the Free and Excluded
    // bands. A masked band adds neither PE nor lines.
    void countPe() {
        float fixedPe = 0;
        VariableBands variable;
        forEachBand([&](BandDescriptor& descriptor, int band, BandLimits&) {
            const float bandPe = std::max(descriptor.pe[band], 0.0F);
            if (descriptor.flags[band] == BandFlag::Fixed) {
                fixedPe += bandPe;
            } else if (bandPe > 0) {
                variable.lines += _bands.width(band);
                variable.sumLogEnergy += _bands.width(band) * descriptor.logEnergies[band];
                variable.pe += bandPe;
            }
        });
        _fixedPe = fixedPe;
        _variable = variable;
    }

    void raiseThresholds() {
        // The variable bands may have what the fixed ones leave: 800 for a target of 1000 and a
        // fixed PE of 200. The rise is the mean loudness needed for that less the present mean,
        // and the maximum keeps thresholds from sinking again.
        const float rise = std::max(
            _variable.thresholdLoudnessFor(_target - _fixedPe) - _variable.thresholdLoudnessFor(_variable.pe), 0.0F);
        forEachBand([&](BandDescriptor& descriptor, int band, BandLimits& limits) {
            const BandFlag flag = descriptor.flags[band];
            const float raised = limits.thresholds[band] + (flag == BandFlag::Fixed ? 0 : rise);
            // Excluded bands rise past their ceilings. A band capped here counts as fixed in the
            // next countPe, so a later pass spreads the rest over fewer lines.
            const bool capped = flag == BandFlag::Free && limits.ceilings[band] < raised;
            limits.thresholds[band] = capped ? limits.ceilings[band] : raised;
            descriptor.flags[band] = capped ? BandFlag::Fixed : flag;
            descriptor.pe[band] =
                peOf(descriptor.logEnergies[band], kLoudnessRoot * logOf(limits.thresholds[band]), _bands.width(band));
        });
        countPe();
    }

    /// While the PE is still far too high, gives up bands from the top down, at four levels of energy between the
    /// weakest band's and the mean.
    void removeWeakBands() {
        constexpr int kLevels = 4;
        constexpr float kLeastEnergy = 1e-15F, kTolerableOvershoot = 1.1F;
        float excess = pe() - kTolerableOvershoot * _target;
        if (excess <= 0)
            return;
        float weakest = std::numeric_limits<float>::max(), sum = 0;
        forEachBand([&](BandDescriptor& descriptor, int band, BandLimits&) {
            weakest = std::min(weakest, descriptor.energies[band]);
            sum += descriptor.energies[band];
        });
        // The lower bound keeps mean / weakest finite when a band is silent.
        weakest = std::max(weakest, kLeastEnergy);
        const float mean = std::max(sum / static_cast<float>(_channels.size() * _bands.count), kLeastEnergy);

        for (int level = 1; level <= kLevels; ++level) {
            // The levels are evenly spaced in the logarithm: between 1 and a mean of 10000 they
            // are 10, 100, 1000 and 10000.
            const float energy = weakest * fastExp2(fastLog2(mean / weakest) * level / kLevels);
            // A round takes at most one band from each channel, so two channels lose bands in
            // turn.
            for (bool removed = true; removed;) {
                removed = false;
                for (GranuleChannel& channel : _channels)
                    removed |= excess > 0 && removeHighestBandBelow(energy, channel.descriptor, excess);
            }
        }
    }

    /// A threshold above its energy keeps a band from being coded.
    bool removeHighestBandBelow(float energy, BandDescriptor& descriptor, float& excessPe) const {
        for (int band = _bands.count - 1; band >= 0; --band)
            if (descriptor.energies[band] <= energy && descriptor.pe[band] >= 0) {
                excessPe -= descriptor.pe[band];
                // Marks the band as masked, so that the search does not find it again and the
                // caller's loop ends.
                descriptor.pe[band] = kMaskedPe;
                descriptor.thresholds[band] = 10 * descriptor.energies[band];
                descriptor.flags[band] = BandFlag::Excluded;
                descriptor.bandsRemoved = true;
                return true;
            }
        return false;
    }

    std::span<GranuleChannel> _channels;
    const GranuleBands& _bands;
    float _target;
    float _fixedPe = 0;
    VariableBands _variable;
    std::array<BandLimits, kMaxBaseChannels> _limits;
};

} // namespace

void mpaL3BandEntropy(BandDescriptor& descriptor, const GranuleBands& bands) {
    withWidestVectors([&] {
        for (int band = 0, count = bands.count; band < count; ++band) {
            descriptor.logEnergies[band] = logOf(descriptor.energies[band]);
            descriptor.pe[band] =
                peOf(descriptor.logEnergies[band], logOf(descriptor.thresholds[band]), bands.width(band));
        }
    });
}

void measureBands(GranuleChannel& channel) {
    withWidestVectors([&] {
        for (int band = 0; band < channel.bands->count; ++band)
            channel.descriptor.energies[band] = energyOf(channel.xr, channel.bands->lines(band));
    });
    // Reads the energies just computed, so it has to come second.
    mpaL3BandEntropy(channel.descriptor, *channel.bands);
}

float channelPe(const GranuleChannel& channel) {
    float sum = 0;
    for (int band = 0; band < channel.bands->count; ++band)
        sum += std::max(channel.descriptor.pe[band], 0.0F);
    return sum;
}

void mpaL3PerceptualEntropy(std::span<GranuleChannel> channels, float target, const PerBand<bool>* msBandChoice) {
    // The order matters: relaxed ratios lower the demand that excludeUnaffordableBands adds up,
    // and meetTarget turns the final ratios and flags into ceilings. A non-null `msBandChoice`
    // requires two channels.
    ThresholdAdaptation adaptation(channels, target);
    if (msBandChoice)
        adaptation.relaxWeakerChannel(*msBandChoice);
    if (channels[0].isShort()) {
        adaptation.excludeWindowsBeforeAttacks();
        adaptation.excludeUnaffordableBands();
    }
    withWidestVectors([&] { adaptation.meetTarget(); });
}

} // namespace vek::mpa::encoder
