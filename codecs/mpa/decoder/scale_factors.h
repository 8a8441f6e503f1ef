// The scale factors of Layer III: clause 2.4.2.7 of ISO/IEC 11172-3, clause 2.4.3.2 of ISO/IEC 13818-3.
#pragma once

#include "codecs/mpa/decoder/band_layout.h"

namespace vek::mpa::decoder {

/// Those of one channel. They outlast a granule, because the next may take some over.
struct ScaleFactors {
    std::array<uint8_t, kLongBands> longBands;
    std::array<uint8_t, kMaxListedBands> shortBands;

    /// MPEG-2, by band of the layout: how many bits the scale factor had.
    std::array<uint8_t, kMaxListedBands> lsfSlen;

    /// The scale factor of a band of the layout.
    uint8_t& of(const BandLayout& layout, int band) {
        return band < layout.longBands ? longBands[band] : shortBands[shortIndex(layout, band)];
    }

    uint8_t of(const BandLayout& layout, int band) const {
        return band < layout.longBands ? longBands[band] : shortBands[shortIndex(layout, band)];
    }

private:
    static int shortIndex(const BandLayout& layout, int band) {
        return band - layout.longBands + kShortWindows * layout.firstShortBand;
    }
};

void mpaL3ReadScaleFactors(BitReader& reader, const GranuleInfo& info, const BandLayout& layout, ScaleFactors& factors);

/// Sets `info.preflag`, too. The right channel of intensity stereo has `intensityPositions`, which are coded otherwise.
void mpaL3ReadScaleFactorsLsf(BitReader& reader, GranuleInfo& info, const BandLayout& layout, bool intensityPositions,
                              ScaleFactors& factors);

} // namespace vek::mpa::decoder
