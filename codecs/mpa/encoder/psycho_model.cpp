/*
 * Estimates for each subband how far the signal rises above what the ear would miss. A windowed
 * block is transformed, its line energies are compared with a prediction from the two previous
 * spectra, and the result decides how much noise each partition hides. Those thresholds, raised to
 * the threshold in quiet, are set against the subband energies and converted to decibels. Each
 * pass replaces the older spectrum in the channel's history, so blocks of a channel must be
 * analysed in time order.
 */
#include "codecs/mpa/encoder/psycho_model.h"

#include "codecs/mpa/common/interleaving.h"
#include "codecs/mpa/encoder/logarithms.h"
#include "codecs/mpa/encoder/psycho_tables.h"
#include "dsp/vector_float.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vek::mpa::encoder {
namespace {

// The size query and the initialisation must pass the same hint, or the area might not fit the
// tables.
constexpr int32_t kFftHint = 1;
constexpr int kSubbandLines = kPsychoLines / kSubbands;
// About 3.01 dB for each doubling of energy, which lets base 2 logarithms and powers serve for
// decibels.
constexpr float kDecibelsPerOctave = 10 * kLog10Of2;

using Lines = PaddedLines<kPsychoLines>;

// Starts at zero, so lines that spectrumOf leaves out count as silent.
struct Spectrum {
    alignas(F32x8) Lines real{};
    alignas(F32x8) Lines imaginary{};
};

/// Without the two lines at either end.
Spectrum spectrumOf(const PsychoModel& model, const float* pcm) {
    constexpr int kEdgeLines = 2;
    // The transform runs in place and yields 513 complex values from 1024 samples, hence the two
    // extra floats.
    alignas(F32x8) std::array<float, kPsychoSamples + 2> block;
    for (int i = 0; i < kPsychoSamples; ++i)
        block[i] = pcm[i] * model.psyWindow[i];
    xfmFftForwardRealF32(block.data(), block.data(), model.psyFftTables, nullptr);

    Spectrum spectrum;
    const int end = std::min(model.signalLines, kPsychoLines - kEdgeLines);
    const std::array parts{&spectrum.real[kEdgeLines], &spectrum.imaginary[kEdgeLines]};
    mpaDeinterleaveF32(&block[2 * kEdgeLines], 2, end - kEdgeLines, parts.data());
    return spectrum;
}

/// At least 1 in each line.
Lines energiesOf(const Spectrum& spectrum) {
    Lines energies;
    // The loop also covers the padding, which vector reads may reach. The floor of 1 keeps the
    // later divisions by energies and magnitudes away from zero.
    for (size_t line = 0; line < energies.size(); ++line)
        energies[line] = std::max(
            spectrum.real[line] * spectrum.real[line] + spectrum.imaginary[line] * spectrum.imaginary[line], 1.0F);
    return energies;
}

/// How far each line lies, from 0 to 1, from where the steady change of its magnitude and phase would have taken it.
Lines unpredictabilityOf(const Spectrum& spectrum, const Lines& energies, SpectrumHistory& history) {
    constexpr float kUnpredictedLine = 0.3F;
    const PastSpectrum last = history.spectra[1 - history.older];
    PastSpectrum& older = history.spectra[history.older];
    // The slots swap roles: if slot 0 was the older, it receives the new spectrum below, and slot
    // 1 becomes the older for the next call.
    history.older = 1 - history.older;

    Lines measures;
    for (int line = 0; line < kPredictedLines; ++line) {
        // The phase 2 phi1 - phi2 is that of the last line squared, times the conjugate of the older.
        const float squareReal = last.real[line] * last.real[line] - last.imaginary[line] * last.imaginary[line];
        const float squareImaginary = 2 * last.real[line] * last.imaginary[line];
        const float predicted = 2 * last.magnitudes[line] - older.magnitudes[line];
        // Dividing by the three magnitudes leaves a pure phase, which then gets the predicted
        // magnitude. None of them is zero, as stored magnitudes are at least 1 from initialisation
        // on.
        const float scale = predicted / (last.magnitudes[line] * last.magnitudes[line] * older.magnitudes[line]);
        const float realError =
            scale * (squareReal * older.real[line] + squareImaginary * older.imaginary[line]) - spectrum.real[line];
        const float imaginaryError = scale * (squareImaginary * older.real[line] - squareReal * older.imaginary[line]) -
                                     spectrum.imaginary[line];
        const float magnitude = std::sqrt(energies[line]);
        // The predicted magnitude can be negative, as 2 * 1 - 5 = -3, so its absolute value is
        // taken. The error cannot exceed the sum of both magnitudes, which bounds the measure at
        // 1.
        measures[line] =
            std::sqrt(realError * realError + imaginaryError * imaginaryError) / (magnitude + std::abs(predicted));

        // The older values may be replaced only now, after the prediction for this line has used
        // them.
        older.magnitudes[line] = magnitude;
        older.real[line] = spectrum.real[line];
        older.imaginary[line] = spectrum.imaginary[line];
    }
    std::fill(measures.begin() + kPredictedLines, measures.end(), kUnpredictedLine);
    return measures;
}

/// The noise that each line of a partition can hide. A tone hides less than noise does.
PartitionValues maskingOf(const PsychoModel& model, const Lines& energies, const Lines& unpredictability) {
    constexpr float kNoiseMaskingTone = 5.5F; // dB
    const Partitions& partitions = model.partitions;
    const PartitionValues energy =
        partitions.spread(partitions.sum([&](int first) { return lanesAt(energies, first); }));
    // Weighted by energy, so that the quotient below is a mean in which strong lines count most.
    const PartitionValues unpredicted = partitions.spread(
        partitions.sum([&](int first) { return lanesAt(energies, first) * lanesAt(unpredictability, first); }));

    PartitionValues thresholds;
    for (int partition = 0; partition < partitions.count(); ++partition) {
        const float share = unpredicted[partition] / energy[partition];
        // A share of 0.3 gives a tonality of about 0.21. With 24.5 dB for a tone, the ratio then
        // comes to about 9.4 dB.
        const float tonality = std::clamp((4.3097F * share - 4.274F) * share + 1.1002F, 0.0F, 1.0F);
        const float snr = std::max(model.minimumSnr[partition],
                                   tonality * model.toneMaskingNoise[partition] + (1 - tonality) * kNoiseMaskingTone);
        // The power of two equals 10^(-snr / 10), so 10 dB leaves a tenth. The norm undoes the
        // gain of spreading, and the width turns the partition's total into a figure per line.
        thresholds[partition] = energy[partition] * fastExp2(-snr / kDecibelsPerOctave) *
                                partitions.spreadingNorm(partition) / partitions.lines(partition).width();
    }
    return thresholds;
}

/// The figures of the threshold in quiet serve as energies just as they stand, and the last for all lines above.
Lines lineThresholdsOf(const PsychoModel& model, const PartitionValues& masking) {
    const std::span<const float> inQuiet = model.thresholdInQuiet;
    Lines thresholds;
    // Whole vectors are stored, so a partition may spill into the next, which then overwrites the
    // excess. This must come before the threshold in quiet is applied.
    model.partitions.fillLines(masking, thresholds);
    for (size_t line = 0; line < inQuiet.size(); ++line)
        thresholds[line] = std::max(thresholds[line], inQuiet[line]);
    // These lines are set rather than compared, which also replaces anything spilled there. The
    // table must not be empty.
    std::fill(thresholds.begin() + std::ssize(inQuiet), thresholds.end(), inQuiet.back());
    return thresholds;
}

/// For each subband, its energy over the lowest threshold of its lines.
PerSubband<float> mpaL12PsychoModel(PsychoModel& model, int channel, const float* pcm) {
    return withWidestVectors([&] {
        const Spectrum spectrum = spectrumOf(model, pcm);
        const Lines energies = energiesOf(spectrum);
        const Lines unpredictability = unpredictabilityOf(spectrum, energies, model.histories[channel]);
        const Lines thresholds = lineThresholdsOf(model, maskingOf(model, energies, unpredictability));

        // Subbands from psySubbands on keep a ratio of 0, which inDecibels turns into its value
        // for no ratio.
        PerSubband<float> ratios{};
        for (int subband = 0; subband < model.psySubbands; ++subband) {
            const LineRun lines{subband * kSubbandLines, (subband + 1) * kSubbandLines};
            ratios[subband] = sumOf(energies, lines) / smallestOf(thresholds, lines);
        }
        return ratios;
    });
}

PerSubband<float> inDecibels(PerSubband<float> ratios) {
    constexpr float kNoRatio = -1e37F;
    for (float& ratio : ratios)
        ratio = ratio > 0 ? kDecibelsPerOctave * fastLog2(ratio) : kNoRatio;
    return ratios;
}

} // namespace

size_t psychoAreaBytes() {
    // A transform of this size needs neither buffer.
    int32_t tables = 0, initBuffer = 0, workBuffer = 0;
    xfmFftRealSizesF32(kPsychoFftOrder, DSP_FFT_FLAG_NO_SCALING, kFftHint, &tables, &initBuffer, &workBuffer);
    return tables;
}

// The FFT tables live in the area, which must hold psychoAreaBytes() bytes and outlast the use of
// the model.
void mpaL12PsychoModelInit(PsychoModel& model, const MpaStreamSetup& stream, int psySubbands, uint8_t* area) {
    constexpr float kLeastToneMasking = 24.5F, kToneMaskingAtZeroBark = 14.5F;
    DspFftTables* fftTables = nullptr;
    xfmFftRealInitF32(&fftTables, kPsychoFftOrder, DSP_FFT_FLAG_NO_SCALING, kFftHint, area, nullptr);
    model.psyFftTables = fftTables;
    // A Hann window sampled half a step off the ends, so it is symmetric and no sample gets a
    // weight of zero.
    for (int i = 0; i < kPsychoSamples; ++i)
        model.psyWindow[i] = static_cast<float>(0.5 * (1 - std::cos(std::numbers::pi * (i + 0.5) / kPsychoLines)));

    // The low sampling frequencies use the tables of the rates that are twice as high.
    const PsychoTables& tables = kPsychoTables[stream.header.samplingIndex];
    model.partitions.build(tables.widths, tables.barks, stream.header.layer);
    std::ranges::copy(tables.minimumSnr, model.minimumSnr.begin());
    // Rounded to a tenth of a dB: 12.34 bark gives 26.8, and rates up to 10 bark get the minimum
    // of 24.5.
    std::ranges::transform(tables.barks, model.toneMaskingNoise.begin(), [=](float bark) {
        return std::max(kLeastToneMasking, std::round(10 * (kToneMaskingAtZeroBark + bark)) / 10);
    });
    model.thresholdInQuiet = tables.thresholdInQuiet;
    // A shift of 1 keeps the lower 256 of 512 lines.
    model.signalLines = kPsychoLines >> stream.upsamplingShift;
    model.psySubbands = psySubbands;

    // Unit magnitudes with phase zero give the first prediction valid divisors before any real
    // spectrum exists.
    PastSpectrum ones{};
    ones.magnitudes.fill(1);
    ones.real.fill(1);
    model.histories.fill({{ones, ones}, 0});
}

void mpaL1PsychoModel(PsychoModel& model, const InputChannels& input, std::span<SubbandChannel> channels) {
    for (int channel = 0; channel < std::ssize(channels); ++channel)
        channels[channel].smr = inDecibels(mpaL12PsychoModel(model, channel, input[channel].pcm.data()));
}

void mpaL2PsychoModel(PsychoModel& model, const InputChannels& input, std::span<SubbandChannel> channels) {
    for (int channel = 0; channel < std::ssize(channels); ++channel) {
        PerSubband<float> ratios = mpaL12PsychoModel(model, channel, input[channel].pcm.data());
        // Must follow the first call, since both advance the same history. The input must reach
        // 1024 samples beyond this offset.
        const PerSubband<float> later = mpaL12PsychoModel(model, channel, &input[channel].pcm[kMaxFrameSamples / 2]);
        // Taking the larger ratio before the conversion picks the same winner as in decibels, with
        // one conversion fewer.
        vecElementMaxInPlaceF32(later.data(), ratios.data(), kSubbands);
        channels[channel].smr = inDecibels(ratios);
    }
}

} // namespace vek::mpa::encoder
