/*
 * Makes test signals, converts between bytes, samples and channels, and measures audio. Random
 * signals depend only on their seed, so a failing test can be repeated. The comparing measures
 * take their length from one helper that rejects empty input, and the segmental one applies the
 * plain SNR frame by frame.
 */
#include "tests/support/signals.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <random>
#include <stdexcept>

namespace vek::test {
namespace {

// In radians: sample 2 of a 1000 Hz tone at 8000 Hz is at pi / 2.
double phaseAt(size_t sample, double hz, int sampleRate) {
    return 2 * std::numbers::pi * hz * static_cast<double>(sample) / sampleRate;
}

size_t commonLength(PcmView a, PcmView b) {
    // Without this check an empty signal would pass as a perfect match, because no error adds up.
    if (a.empty() || b.empty())
        throw std::invalid_argument("no samples to compare");
    return std::min(a.size(), b.size());
}

} // namespace

Pcm toPcm(std::span<const uint8_t> bytes) {
    // An odd last byte is dropped: 5 bytes give 2 samples. The bytes are taken in the machine's
    // own order.
    Pcm samples(bytes.size() / 2);
    std::copy_n(bytes.begin(), 2 * samples.size(), reinterpret_cast<uint8_t*>(samples.data()));
    return samples;
}

Bytes toBytes(PcmView samples) {
    const auto* first = reinterpret_cast<const uint8_t*>(samples.data());
    return {first, first + samples.size_bytes()};
}

Pcm sine(double hz, int sampleRate, size_t samples, double amplitude) {
    Pcm signal(samples);
    for (size_t i = 0; i < samples; ++i)
        signal[i] = static_cast<int16_t>(std::lround(amplitude * std::sin(phaseAt(i, hz, sampleRate))));
    return signal;
}

// The period must not be 0. An odd one has the longer half low: 5 gives 2 samples high and 3 low.
Pcm squareWave(size_t period, size_t samples) {
    Pcm signal(samples);
    for (size_t i = 0; i < samples; ++i)
        signal[i] = i % period < period / 2 ? INT16_MAX : INT16_MIN;
    return signal;
}

Pcm noise(size_t samples, int amplitude, unsigned seed) {
    std::mt19937 random(seed);
    Pcm signal(samples);
    // The remainder covers 2 * amplitude + 1 values, so an amplitude of 2 turns 0..4 into -2..2.
    for (auto& sample : signal)
        sample = static_cast<int16_t>(static_cast<int>(random() % (2 * amplitude + 1)) - amplitude);
    return signal;
}

Bytes randomBytes(size_t count, unsigned seed) {
    std::mt19937 random(seed);
    Bytes bytes(count);
    for (auto& byte : bytes)
        byte = static_cast<uint8_t>(random());
    return bytes;
}

// The first channel sets the length, so there must be one. A shorter channel makes at() throw, and
// a longer one is cut.
Pcm interleave(const std::vector<Pcm>& channels) {
    Pcm interleaved;
    for (size_t i = 0; i < channels.front().size(); ++i)
        for (const Pcm& channel : channels)
            interleaved.push_back(channel.at(i));
    return interleaved;
}

// Channels count from 0.
Pcm channelOf(PcmView interleaved, int channel, int channels) {
    Pcm samples;
    for (size_t i = channel; i < interleaved.size(); i += channels)
        samples.push_back(interleaved[i]);
    return samples;
}

double rms(PcmView samples) {
    double energy = 0;
    for (const double sample : samples)
        energy += sample * sample;
    return std::sqrt(energy / static_cast<double>(samples.size()));
}

double decibels(double amplitudeRatio) {
    return 20 * std::log10(amplitudeRatio);
}

// Correlates the signal with a rotating unit vector. A tone of amplitude A adds up to about A / 2
// for each sample, whatever its phase, hence the factor 2. It is exact when the samples span whole
// periods of the tone.
double amplitudeAt(PcmView samples, double hz, int sampleRate) {
    std::complex<double> sum;
    for (size_t i = 0; i < samples.size(); ++i)
        sum += static_cast<double>(samples[i]) * std::polar(1.0, phaseAt(i, hz, sampleRate));
    return 2 * std::abs(sum) / static_cast<double>(samples.size());
}

double pitchOf(PcmView samples, int sampleRate) {
    std::vector<double> crossings;
    // Each crossing is placed between samples by a straight line: -100 at 0 and 300 at 1 give 1 -
    // 300 / 400 = 0.25.
    for (size_t i = 1; i < samples.size(); ++i)
        if (samples[i - 1] < 0 && samples[i] >= 0)
            crossings.push_back(static_cast<double>(i) - 1.0 * samples[i] / (samples[i] - samples[i - 1]));
    if (crossings.size() < 2)
        return 0;
    // n crossings enclose n - 1 periods.
    return sampleRate * static_cast<double>(crossings.size() - 1) / (crossings.back() - crossings.front());
}

double snr(PcmView reference, PcmView actual) {
    double signal = 0;
    double error = 0;
    for (size_t i = 0, length = commonLength(reference, actual); i < length; ++i) {
        const double difference = reference[i] - actual[i];
        signal += reference[i] * reference[i];
        error += difference * difference;
    }
    // Equal signals would divide by zero, so they are answered apart.
    return error == 0 ? INFINITY : 10 * std::log10(signal / error);
}

double segmentalSnr(PcmView reference, PcmView actual, size_t frameSamples) {
    double sum = 0;
    int frames = 0;
    // An incomplete last frame is left out.
    for (size_t at = 0; at + frameSamples <= commonLength(reference, actual); at += frameSamples) {
        const PcmView frame = reference.subspan(at, frameSamples);
        if (rms(frame) > 100) {
            // The limits keep one frame from ruling the mean; a frame without error is infinite
            // and counts as 35.
            sum += std::clamp(snr(frame, actual.subspan(at, frameSamples)), -10.0, 35.0);
            ++frames;
        }
    }
    return sum / frames;
}

int largestDifference(PcmView reference, PcmView actual) {
    int largest = 0;
    // Samples are widened to int before the subtraction, so even 32767 - -32768 = 65535 fits.
    for (size_t i = 0, length = commonLength(reference, actual); i < length; ++i)
        largest = std::max(largest, std::abs(reference[i] - actual[i]));
    return largest;
}

} // namespace vek::test
