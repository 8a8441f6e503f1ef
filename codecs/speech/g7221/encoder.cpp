#include "codecs/speech/g7221/envelope.h"
#include "codecs/speech/g7221/g7221.h"
#include "codecs/speech/g7221/rate_control.h"
#include "codecs/speech/g7221/transform.h"
#include "dsp/simd.h"
#include "dsp/vector_integer.h"

namespace vek {
namespace {

using namespace g7221;

/// The shift, 0 to 9, that brings a peak to between 14000 and 28000.
int shiftForPeak(int peak) {
    if (peak >= 14000)
        return 0;
    const int scaled = (peak < 438 ? peak + 1 : peak) * 9587 >> 19; // 14000 becomes 256.
    return scaled == 0 ? 9 : headroom16(static_cast<int16_t>(scaled)) - 6;
}

/// Scales a frame to use the range of the transform, and returns the shift.
int g7221NormalizeInput(int16_t* frame, int length) {
    FrameValues sizes;
    int16_t peak = 0;
    int32_t sum = 0;
    vecAbsI16(frame, sizes.data(), length);
    vecMaxI16(sizes.data(), length, &peak);
    vecSumScaledI16(sizes.data(), length, &sum, 0);

    // A frame that is loud throughout can add up in a few coefficients, and needs another bit of room.
    const int shift = shiftForPeak(peak) - (peak < sum >> 7);
    if (shift > 0)
        vecShiftLeftInPlaceI16(shift, frame, length);
    else if (shift < 0)
        vecShiftRightInPlaceI16(-shift, frame, length);
    return shift;
}

/// The inverse of a large deviation has too few bits, so loud regions are scaled down. Returns the deviation indices.
RegionValues limitDeviations(FrameValues& coefficients, const RegionValues& powers, int scaleShift, int regions) {
    constexpr int kLoudIndex = 39;
    RegionValues indices{};
    for (int region = 0; region < regions; ++region) {
        const int index = deviationIndexOf(powers[region], scaleShift);
        const int shift = std::max((index - kLoudIndex) >> 1, 0);
        if (shift > 0)
            vecShiftRightInPlaceI16(shift, &coefficients[region * kRegionSize], kRegionSize);
        indices[region] = static_cast<int16_t>(index - 2 * shift);
    }
    return indices;
}

/// Writes what follows the envelope, and ones up to the end of the frame. Codes that do not fit are cut off.
void g7221PackBits(const QuantizedSpectrum& spectrum, const Configuration& configuration, size_t bitsPerFrame,
                   BitWriter& writer) {
    writer.write(spectrum.categorizationIndex, configuration.controlBits);
    for (int region = 0; region < configuration.regions; ++region) {
        const RegionCode& code = spectrum.regions[region];
        for (int done = 0; done < code.bitCount; done += 32) {
            const int count = std::min(code.bitCount - done, 32);
            writer.write(code.words[done / 32] >> (32 - count), count);
        }
    }
    while (writer.position() < bitsPerFrame)
        writer.write(UINT32_MAX, 32);
}

void g7221EncodeSpectrum(const Configuration& configuration, FrameValues& coefficients, int bitsPerFrame,
                         int scaleShift, uint16_t* codeWords) {
    const std::span words(codeWords, bitsPerFrame / 16);
    BitWriter writer({reinterpret_cast<uint8_t*>(codeWords), words.size_bytes()});

    const RegionValues powers = g7221EncodeEnvelope(coefficients, scaleShift, configuration.regions, writer);
    const int availableBits = bitsPerFrame - static_cast<int>(writer.position()) - configuration.controlBits;
    const Categorizations categorizations = g7221Categorize(powers, availableBits, configuration);
    const RegionValues indices = limitDeviations(coefficients, powers, scaleShift, configuration.regions);
    const QuantizedSpectrum spectrum =
        g7221QuantizeSpectrum(coefficients, indices, categorizations, availableBits, configuration);
    g7221PackBits(spectrum, configuration, bitsPerFrame, writer);

    // The writer has put the high byte of each word first.
    for (uint16_t& word : words)
        word = __builtin_bswap16(word);
}

} // namespace

int32_t g7221EncodeFrame(const int16_t* pcm, int32_t frameSamples, G7221EncoderState* state, int32_t bitsPerFrame,
                         int32_t regions, uint16_t* codeWords) {
    FrameValues windowed;
    FrameValues coefficients;
    g7221AnalysisWindow(pcm, state->history.data(), windowed.data(), frameSamples);
    const int scaleShift = withWidestVectors([&] { return g7221NormalizeInput(windowed.data(), frameSamples); });
    g7221DctForward(windowed.data(), coefficients.data(), frameSamples);
    g7221EncodeSpectrum(configurationOf(regions), coefficients, bitsPerFrame, scaleShift, codeWords);
    return 0;
}

} // namespace vek
