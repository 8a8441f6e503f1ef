// The fixed FIR filters: interpolators for fractional delays, and the responses that disperse pulses.
#pragma once

#include "codecs/speech/g729/dimensions.h"

namespace vek::g729 {

/// b30 of G.729 clause 3.7.1: one side of a windowed sinc, in thirds of a sample.
inline constexpr std::array<float, 31> kExcitationInterpolator{
    0.898517F,  0.769271F,  0.448635F,  0.095915F,  -0.134333F, -0.178528F, -0.084919F, 0.036952F,
    0.095533F,  0.068936F,  0,          -0.050404F, -0.050835F, -0.014169F, 0.023083F,  0.033543F,
    0.016774F,  -0.007466F, -0.01934F,  -0.013755F, 0,          0.0094F,    0.009029F,  0.002381F,
    -0.003658F, -0.005027F, -0.002405F, 0.00105F,   0.00278F,   0.002145F,  0,
};

/// b12 of clause 3.7, in the same form.
inline constexpr std::array<float, 13> kCorrelationInterpolator{
    0.900839F, 0.760084F, 0.424082F, 0.084078F, -0.10557F,  -0.12112F, -0.047624F,
    0.016285F, 0.031217F, 0.015738F, 0,         -0.005925F, 0,
};

/// Unfolds one of these into the taps for a point 0, 1 or 2 thirds beyond the last sample of their first half.
template <class Tap, int kTaps>
constexpr auto interpolatorPhases(Signal oneSide) {
    std::array<std::array<Tap, kTaps>, 3> phases{};
    for (int thirds = 0; thirds < 3; ++thirds) {
        for (int tap = 0; tap < kTaps; ++tap) {
            const int distance = 3 * (tap + 1 - kTaps / 2) - thirds;
            phases[thirds][tap] = oneSide[distance < 0 ? -distance : distance];
        }
    }
    return phases;
}

/// Clause 4.2.1: the post-filter searches its delay with these, for one to seven eighths of a sample.
inline constexpr std::array<std::array<float, 4>, 7> kShortPostfilterInterpolators{{
    {-0.005772F, 0.087669F, 0.965882F, -0.048753F},
    {-0.014793F, 0.214886F, 0.868791F, -0.065537F},
    {-0.028507F, 0.374334F, 0.723418F, -0.060834F},
    {-0.045567F, 0.550847F, 0.550847F, -0.045567F},
    {-0.060834F, 0.723418F, 0.374334F, -0.028507F},
    {-0.065537F, 0.868791F, 0.214886F, -0.014793F},
    {-0.048753F, 0.965882F, 0.087669F, -0.005772F},
}};

/// The same phases, for the delay that it has chosen.
inline constexpr std::array<std::array<float, 16>, 7> kLongPostfilterInterpolators{{
    {-0.001246F, 0.0022F, -0.004791F, 0.009621F, -0.017685F, 0.031212F, -0.057225F, 0.13547F, 0.973955F, -0.103495F,
     0.048663F, -0.02709F, 0.01528F, -0.00816F, 0.003961F, -0.001827F},
    {-0.002388F, 0.004479F, -0.009715F, 0.019261F, -0.035118F, 0.061945F, -0.115187F, 0.294161F, 0.898322F, -0.170283F,
     0.083211F, -0.046645F, 0.02621F, -0.013854F, 0.006641F, -0.003099F},
    {-0.003277F, 0.006456F, -0.013906F, 0.027229F, -0.049283F, 0.08699F, -0.16459F, 0.464041F, 0.780309F, -0.199879F,
     0.100795F, -0.056792F, 0.031761F, -0.016606F, 0.007866F, -0.00374F},
    {-0.00377F, 0.007714F, -0.016462F, 0.031849F, -0.057272F, 0.101294F, -0.195755F, 0.630993F, 0.630993F, -0.195755F,
     0.101294F, -0.057272F, 0.031849F, -0.016462F, 0.007714F, -0.00377F},
    {-0.00374F, 0.007866F, -0.016606F, 0.031761F, -0.056792F, 0.100795F, -0.199879F, 0.780309F, 0.464041F, -0.16459F,
     0.08699F, -0.049283F, 0.027229F, -0.013906F, 0.006456F, -0.003277F},
    {-0.003099F, 0.006641F, -0.013854F, 0.02621F, -0.046645F, 0.083211F, -0.170283F, 0.898322F, 0.294161F, -0.115187F,
     0.061945F, -0.035118F, 0.019261F, -0.009715F, 0.004479F, -0.002388F},
    {-0.001827F, 0.003961F, -0.00816F, 0.01528F, -0.02709F, 0.048663F, -0.103495F, 0.973955F, 0.13547F, -0.057225F,
     0.031212F, -0.017685F, 0.009621F, -0.004791F, 0.0022F, -0.001246F},
}};

/// Annex D clause D.6.2: strong, medium and no phase dispersion.
inline constexpr std::array<Subframe, 3> kDispersionResponses{{
    {0.4483F,  0.3515F,  0.0387F,  -0.0843F, -0.1731F, 0.2293F,  -0.0011F, -0.0857F, -0.0928F, 0.1472F,
     0.0901F,  -0.2571F, 0.1155F,  0.0444F,  0.0665F,  -0.2636F, 0.2457F,  -0.0642F, -0.0444F, 0.0237F,
     0.0338F,  -0.0728F, 0.0688F,  -0.0111F, -0.0206F, -0.0642F, 0.1845F,  -0.1734F, 0.0327F,  0.0953F,
     -0.1544F, 0.1621F,  -0.0711F, -0.1138F, 0.2113F,  -0.1187F, 0.0206F,  -0.0542F, 0.0009F,  0.3096F},
    {0.9239F, 0.1169F,  -0.1232F, 0.0907F,  -0.032F,  -0.0306F, 0.0756F,  -0.0929F, 0.0859F,  -0.0681F,
     0.0535F, -0.0492F, 0.0523F,  -0.0542F, 0.0471F,  -0.0308F, 0.0131F,  -0.0052F, 0.0144F,  -0.0386F,
     0.0664F, -0.0826F, 0.077F,   -0.0495F, 0.0105F,  0.0252F,  -0.0467F, 0.0526F,  -0.0506F, 0.0519F,
     -0.063F, 0.0807F,  -0.0934F, 0.0884F,  -0.0604F, 0.017F,   0.0238F,  -0.0418F, 0.0257F,  0.02F},
    {1},
}};

} // namespace vek::g729
