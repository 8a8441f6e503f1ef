// Layers I and II: the signal-to-mask ratio of each subband, by psychoacoustic model 2 of ISO/IEC 11172-3 annex D.
#pragma once

#include "codecs/mpa/encoder/input_channels.h"
#include "codecs/mpa/encoder/partitions.h"
#include "codecs/mpa/encoder/subband_frame.h"
#include "dsp/fft/fft.h"

namespace vek::mpa::encoder {

inline constexpr int kPsychoFftOrder = 10;
inline constexpr int kPsychoSamples = 1 << kPsychoFftOrder;
inline constexpr int kPsychoLines = kPsychoSamples / 2;

/// Up to here the lines of a spectrum are predicted from the two before it.
inline constexpr int kPredictedLines = 128;

struct PastSpectrum {
    std::array<float, kPredictedLines> magnitudes;
    std::array<float, kPredictedLines> real;
    std::array<float, kPredictedLines> imaginary;
};

/// The last two spectra of a channel.
struct SpectrumHistory {
    std::array<PastSpectrum, 2> spectra;
    int older;
};

struct PsychoModel {
    alignas(F32x8) std::array<float, kPsychoSamples> psyWindow;
    Partitions partitions;
    PartitionValues minimumSnr;       ///< In dB.
    PartitionValues toneMaskingNoise; ///< In dB.
    std::span<const float> thresholdInQuiet;
    const DspFftTables* psyFftTables;
    int signalLines; ///< Above these an up-sampled input has only images.
    int psySubbands; ///< Those that get a ratio, and so can get bits.
    std::array<SpectrumHistory, kMaxChannelSlots> histories;
};

/// The bytes of the area in which the model builds the tables of its FFT.
size_t psychoAreaBytes();

void mpaL12PsychoModelInit(PsychoModel& model, const MpaStreamSetup& stream, int psySubbands, uint8_t* area);

/// Fills the `smr` of each channel from the first 1024 samples of its input.
void mpaL1PsychoModel(PsychoModel& model, const InputChannels& input, std::span<SubbandChannel> channels);

/// The same from two spectra half a frame apart, of which the more demanding counts.
void mpaL2PsychoModel(PsychoModel& model, const InputChannels& input, std::span<SubbandChannel> channels);

} // namespace vek::mpa::encoder
