/*
 * Turns the bits of one frame into samples. The envelope and the index are read first, because the
 * categories that the region vectors are coded in follow from them. Only after the vectors can the
 * frame be checked, and a lost or bad one gives way to the spectrum kept in the state. The inverse
 * transform, the undoing of the scaling and the overlap follow, so the frames of a stream must
 * pass in order through one state.
 */
#include "codecs/speech/g7221/categorization.h"
#include "codecs/speech/g7221/envelope.h"
#include "codecs/speech/g7221/g7221.h"
#include "codecs/speech/g7221/region_decoder.h"
#include "codecs/speech/g7221/transform.h"
#include "dsp/simd.h"
#include "dsp/vector_integer.h"

#include <utility>

namespace vek {
namespace {

using namespace g7221;

struct Spectrum {
    FrameValues coefficients;
    int16_t scaleShift;
};

/// Whether an encoder could have written the frame that has just been read.
bool g7221CheckFrame(G7221BitReader reader, const Configuration& configuration, int categorizationIndex,
                     const RegionValues& powers) {
    // Only when even the coarsest categorisation does not fit may the codes be cut off.
    if (reader.bitsRemaining < 0 && categorizationIndex < configuration.possibilities() - 1)
        return false;
    // The encoder fills the rest of a frame with ones, so a zero among the leftover bits means
    // damage.
    while (reader.bitsRemaining > 0)
        if (g7221ReadBit(reader) == 0)
            return false;
    return std::all_of(powers.begin(), powers.begin() + configuration.regions,
                       [](int power) { return power >= kLowestPower && power <= kHighestPower; });
}

/// False when the frame is damaged.
bool readSpectrum(G7221BitReader& reader, NoiseSeeds& noiseSeeds, const Configuration& configuration,
                  Spectrum& spectrum) {
    const Envelope envelope = g7221DecodeEnvelope(reader, configuration.regions);
    const auto index = static_cast<int>(g7221ReadBits(reader, configuration.controlBits));
    // The bits are counted after the index has been read, as the encoder also sets its bits aside
    // first. Another count could give other categories than the encoder used.
    const RegionValues categories = g7221Categorize(envelope.powers, reader.bitsRemaining, configuration).at(index);
    g7221DecodeRegionVectors(reader, noiseSeeds, configuration.regions, categories, envelope.deviations,
                             spectrum.coefficients);
    spectrum.scaleShift = static_cast<int16_t>(envelope.scaleShift);
    return g7221CheckFrame(reader, configuration, index, envelope.powers);
}

/// Keeps a good frame, and replaces a bad one by the frame that was kept, which serves only once.
void g7221ConcealFrame(G7221DecoderState& state, bool isGood, const Configuration& configuration, Spectrum& spectrum) {
    const int coded = configuration.codedCoefficients();
    if (isGood) {
        vecCopyI16(spectrum.coefficients.data(), state.previousCoefficients.data(), coded);
        state.previousScaleShift = spectrum.scaleShift;
    } else {
        vecCopyI16(state.previousCoefficients.data(), spectrum.coefficients.data(), coded);
        vecZeroI16(state.previousCoefficients.data(), coded);
        spectrum.scaleShift = std::exchange(state.previousScaleShift, 0);
    }
    // Neither path above writes beyond the coded regions, so the top is cleared for both: 320 -
    // 280 = 40 values at 16 kHz, 640 - 560 = 80 at 32 kHz.
    vecZeroI16(&spectrum.coefficients[coded], configuration.frameSamples - coded);
}

Spectrum g7221DecodeSpectrum(G7221DecoderState& state, const Configuration& configuration, bool isLost) {
    Spectrum spectrum;
    // A lost frame is not read at all and leaves the noise seeds alone, while a damaged one may
    // have moved them on.
    const bool isGood = !isLost && readSpectrum(state.bitReader, state.noiseSeeds, configuration, spectrum);
    g7221ConcealFrame(state, isGood, configuration, spectrum);
    return spectrum;
}

/// The loudest frames were halved. Doubling them saturates, where a shift would turn a peak over.
void undoScaling(int16_t* samples, int length, int scaleShift) {
    if (scaleShift > 0)
        vecShiftRightInPlaceI16(scaleShift, samples, length);
    else if (scaleShift < 0)
        vecMulConstInPlaceScaledI16(1, samples, length, scaleShift);
}

} // namespace

int32_t g7221DecoderInit(G7221DecoderState* state) {
    state->previousScaleShift = 0;
    state->previousCoefficients.fill(0);
    state->overlapSamples.fill(0);
    // Seeds that are all zero would only ever add up to zero, and the noise would never change its
    // sign.
    state->noiseSeeds.fill(1);
    return 0;
}

int32_t g7221DecodeFrame(const uint16_t* codeWords, G7221DecoderState* state, int32_t frameErrorFlag, int32_t bitCount,
                         int32_t frameSamples, int32_t regions, int16_t* pcm) {
    state->bitReader = g7221OpenFrame(codeWords, bitCount);
    const Spectrum spectrum = g7221DecodeSpectrum(*state, configurationOf(regions), frameErrorFlag != 0);
    FrameValues samples;
    g7221DctInverse(spectrum.coefficients.data(), samples.data(), frameSamples);
    // Each frame has a shift of its own, so it is undone before these samples meet the overlap of
    // the previous frame.
    withWidestVectors([&] { undoScaling(samples.data(), frameSamples, spectrum.scaleShift); });
    g7221SynthesisWindow(samples.data(), state->overlapSamples.data(), pcm, frameSamples);
    return 0;
}

} // namespace vek
