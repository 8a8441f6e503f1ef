/*
 * Looks for the categorisation whose codes fit the frame. All regions are quantised once with a
 * middle categorisation, and then each step along the balances redoes at most one region and
 * corrects the total.
 */
#include "codecs/speech/g7221/rate_control.h"

#include "codecs/speech/g7221/categories.h"

#include <utility>

namespace vek::g7221 {

QuantizedSpectrum g7221QuantizeSpectrum(const FrameValues& coefficients, const RegionValues& deviationIndices,
                                        const Categorizations& categorizations, int availableBits,
                                        const Configuration& configuration) {
    QuantizedSpectrum spectrum{configuration.possibilities() / 2 - 1, {}};
    int& index = spectrum.categorizationIndex;
    RegionValues categories = categorizations.at(index);
    int totalBits = 0;

    const auto requantize = [&](int region, int categoryStep) {
        if (region == kNoRegion)
            return;
        RegionCode& code = spectrum.regions[region];
        // The old count leaves the total first, and stays 0 for a noise region, which has no code.
        totalBits -= std::exchange(code.bitCount, 0);
        categories[region] = static_cast<int16_t>(categories[region] + categoryStep);
        if (categories[region] != kNoiseCategory)
            g7221QuantizeRegion(categories[region], deviationIndices[region], &coefficients[region * kRegionSize],
                                code.words.data(), &code.bitCount);
        totalBits += code.bitCount;
    };

    for (int region = 0; region < configuration.regions; ++region)
        requantize(region, 0);
    // Balance i leads from categorisation i to i + 1, so going finer undoes the one before
    // `index`. This loop may go one step too far, which the next one takes back.
    while (totalBits < availableBits && index > 0)
        requantize(categorizations.balances[--index], -1);
    while (totalBits > availableBits && index < configuration.possibilities() - 1)
        requantize(categorizations.balances[index++], 1);
    return spectrum;
}

} // namespace vek::g7221
