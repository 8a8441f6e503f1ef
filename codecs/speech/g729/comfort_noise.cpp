/*
 * Builds noise excitation of a wanted level and quantizes the level that SID frames carry. Each
 * subframe draws a random lag, four pulses and a pitch gain, mixes the adaptive vector with
 * Gaussian noise, and then solves for the pulse gain that brings the sum to the wanted energy. One
 * seed runs through all the draws, so their number and order must stay as they are for both ends
 * to build the same noise. Subframes are built in order, because each takes its adaptive vector
 * from the excitation before it.
 */
#include "codecs/speech/g729/comfort_noise.h"

#include "codecs/speech/g729/fixed_codebook.h"
#include "codecs/speech/g729/random.h"
#include "codecs/speech/g729/vector_arithmetic.h"

namespace vek::g729 {
namespace {

// Also the energy of four separate unit pulses, and so the leading coefficient of the equation for
// their gain.
constexpr int kPulses = 4;
constexpr float kLargestPulseGain = 5000;

/// The Gaussian part carries this share of the energy.
constexpr float kGaussianShare = 0.25F;

/// A random subframe of the 8 kbit/s codec, without its code gain.
struct RandomParameters {
    PitchLag lag;
    Subframe pulses;
    float pitchGain;
};

RandomParameters drawParameters(uint16_t& seed) {
    int32_t bits = 0;
    // Takes fields from the low end: from binary 1101, two bits give 1 and leave 3.
    const auto take = [&bits](int count) { return std::exchange(bits, bits >> count) & ((1 << count) - 1); };
    RandomParameters drawn{};
    const auto takePulse = [&](int track) {
        const int position = positionOf(track, take(3));
        drawn.pulses[position] += take(1) ? 1 : -1;
    };

    bits = nextRandom(seed);
    // Two of the four values give 0, so a whole lag is as likely as both fractions together. The
    // whole part is 40 to 103.
    drawn.lag.thirds = std::array{-1, 0, 1, 0}[take(2)];
    drawn.lag.whole = kSubframeSamples + take(6);
    takePulse(0);
    takePulse(1);

    bits = nextRandom(seed);
    // Track 1 again, where a speech frame has track 2: the standard's test sequences, and so every peer, have it there.
    takePulse(1);
    takePulse(3 + take(1));

    bits = nextRandom(seed);
    // From 0 to just under 0.5.
    drawn.pitchGain = static_cast<float>(take(13)) / 0x1p14F;
    return drawn;
}

Subframe drawGaussian(float energy, uint16_t& seed) {
    Subframe noise;
    std::generate(noise.begin(), noise.end(), [&] { return g729RandomNumber(seed); });
    vecMulConstInPlaceF32(std::sqrt(energy / energyOf(noise)), noise.data(), kSubframeSamples);
    return noise;
}

NoiseSubframe buildSubframe(SubframeSpan excitation, float gain, uint16_t& seed) {
    const float wantedEnergy = kSubframeSamples * square(gain);
    const RandomParameters drawn = drawParameters(seed);
    const Subframe noise = drawGaussian(kGaussianShare * wantedEnergy, seed);
    Gains gains{drawn.pitchGain, 0};
    g729InterpolatedPitchVector(drawn.lag, excitation);
    g729LinearCombination(excitation, gains.pitch, noise, 1, excitation);

    // The pulses make up the energy: 4 g^2 + 2 overlap g + (energy so far - wanted) = 0. The standard takes no
    // account of two that coincide, so such a subframe misses its level.
    float overlap = dot(excitation, drawn.pulses.data());
    float discriminant = square(overlap) - kPulses * (energyOf(excitation) - wantedEnergy);
    // Adaptive vector and noise may already exceed the wanted energy beyond what any pulse gain
    // can cancel. The noise alone holds a quarter of it, so the new discriminant cannot be
    // negative.
    if (discriminant < 0) {
        gains.pitch = 0;
        std::copy(noise.begin(), noise.end(), excitation.begin());
        overlap = dot(excitation, drawn.pulses.data());
        discriminant = square(overlap) + kPulses * (1 - kGaussianShare) * wantedEnergy;
    }
    // An overlap of 2 and an energy 8 short give a discriminant of 36 and the roots 1 and -2; the
    // smaller in size, 1, is used.
    const float upperRoot = (std::sqrt(discriminant) - overlap) / kPulses;
    const float lowerRoot = -(std::sqrt(discriminant) + overlap) / kPulses;
    const float smallerRoot = std::abs(upperRoot) < std::abs(lowerRoot) ? upperRoot : lowerRoot;
    const float pulseGain = std::clamp(smallerRoot, -kLargestPulseGain, kLargestPulseGain);
    g729LinearCombination(excitation, 1, drawn.pulses, pulseGain, excitation);

    // The histories get the magnitude, though the pulses were mixed in with its sign.
    gains.code = std::abs(pulseGain);
    return {drawn.lag.whole, gains};
}

} // namespace

SidEnergy g729QuantizeSidGain(float energy) {
    constexpr float kMinus8Db = 0.158848926F;
    const float level = energy <= kMinus8Db ? -8 : decibels(energy);
    if (level <= -8)
        return {0, -12};
    if (level >= 65)
        return {31, 66};
    if (level <= 14) {
        // Truncation picks the step around the level: 5 dB gives 15 / 4, index 3, which stands for
        // 4 dB.
        const int32_t index = std::max(static_cast<int32_t>((level + 10) / 4), 1);
        return {index, static_cast<float>(4 * index - 8)};
    }
    const int32_t index = std::max(static_cast<int32_t>((level - 3) / 2), 6);
    return {index, static_cast<float>(2 * index + 4)};
}

float g729RandomNumber(uint16_t& seed) {
    int32_t sum = 0;
    for (int draw = 0; draw < 12; ++draw)
        sum += nextRandom(seed);
    // Shift and division together divide by 65536, which makes each draw one unit wide; twelve
    // such uniform values have a variance of 12 / 12 = 1.
    return static_cast<float>(sum >> 7) / 512;
}

PerSubframe<NoiseSubframe> g729ComfortNoiseExcitation(ExcitationBuffer& excitation, float gain, uint16_t& seed) {
    float* frame = &excitation[kExcitationPast];
    PerSubframe<NoiseSubframe> built{};
    if (gain < kSmallestNormal)
        std::fill_n(frame, kFrameSamples, 0.0F);
    else
        for (int sub = 0; sub < kSubframes; ++sub)
            built[sub] = withWidestVectors([&] { return buildSubframe(subframeOf(frame, sub), gain, seed); });
    return built;
}

} // namespace vek::g729
