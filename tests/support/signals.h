// Test signals, and the measures by which audio is judged.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace vek::test {

using Bytes = std::vector<uint8_t>;
using Pcm = std::vector<int16_t>;
using PcmView = std::span<const int16_t>;

Pcm toPcm(std::span<const uint8_t> bytes);
Bytes toBytes(PcmView samples);

template <class Element>
std::vector<Element> joined(const std::vector<std::vector<Element>>& parts) {
    std::vector<Element> whole;
    for (const auto& part : parts)
        whole.insert(whole.end(), part.begin(), part.end());
    return whole;
}

Pcm sine(double hz, int sampleRate, size_t samples, double amplitude = 10000);
Pcm squareWave(size_t period, size_t samples);

/// Uniform in -amplitude..amplitude, and the same for the same seed.
Pcm noise(size_t samples, int amplitude = 32767, unsigned seed = 1);
Bytes randomBytes(size_t count, unsigned seed = 1);

Pcm interleave(const std::vector<Pcm>& channels);
Pcm channelOf(PcmView interleaved, int channel, int channels);

double rms(PcmView samples);
double decibels(double amplitudeRatio);

/// The amplitude of the component at `hz`.
double amplitudeAt(PcmView samples, double hz, int sampleRate);

/// The frequency of a single tone, from its rising zero crossings.
double pitchOf(PcmView samples, int sampleRate);

// These compare over the shorter of the two signals, and throw when that is empty.

/// In dB; infinite for equal signals.
double snr(PcmView reference, PcmView actual);

/// The mean SNR of the frames whose RMS is above 100, each limited to -10..35 dB.
double segmentalSnr(PcmView reference, PcmView actual, size_t frameSamples);

int largestDifference(PcmView reference, PcmView actual);

} // namespace vek::test
