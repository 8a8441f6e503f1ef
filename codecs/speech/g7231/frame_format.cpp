/*
 * Packs the fields of a frame into bytes and takes them out again. Both directions move a bit
 * cursor through a zeroed working copy, so a writer and its reader must visit the same fields in
 * the same order and with the same widths. The two type bits come first, because they settle which
 * fields follow and how many bytes pass to or from the caller. Speech frames of both rates share
 * the layout of their first 96 bits; the pulses after that depend on the rate. A lag or adaptive
 * gain out of range ends the reading and marks the frame as erased.
 */
#include "codecs/speech/g7231/frame_format.h"

#include "codecs/speech/g7231/adaptive_gain_tables.h"
#include "codecs/speech/g7231/fixed_codebook.h"
#include "codecs/speech/g7231/g7231.h"
#include "dsp/byte_order.h"

namespace vek::g7231 {
namespace {

constexpr int kTypeBits = 2;
constexpr int kLspBits = 24;
constexpr int kSidGainBits = 6;
constexpr int kLagBits = 7;
constexpr int kOffsetBits = 2;
constexpr int kGainBits = 12;
// Also the width of the gain code that is left when a subframe sends a pulse train bit.
constexpr int kPulseTrainBit = 11;

// At 6.3 kbit/s the tops of the four position codes travel together, as the digits of one number.
constexpr int kPositionTopsBits = 13;
// The ratios of the weights limit the second, third and fourth digits to 0..8, 0..9 and 0..8. Tops
// of 3, 5, 7 and 2 give 2430 + 450 + 63 + 2 = 2945, and dividing by each weight in turn gives the
// digits back.
constexpr PerSubframe<uint32_t> kPositionTopWeights = {810, 90, 9, 1};
constexpr PerSubframe<int> kPositionLowBits = {16, 14, 16, 14};

constexpr int kAcelpPositionBits = kAcelpPulses * kAcelpSlotBits;

/// A frame as one stream of bits: the lowest bit of a byte comes first, and so does the lowest bit of a field.
struct FrameBits {
    // Every access moves four bytes, so the spare ones keep an access at the frame's last byte
    // inside the array.
    std::array<uint8_t, kG7231MaxFrameBytes + sizeof(uint32_t)> bytes{};
    unsigned position = 0;
};

constexpr uint32_t lowBits(uint32_t value, int count) {
    return value & ((1U << count) - 1);
}

// The count and the offset within the first byte may add up to 32 at most. The 24 bits of the LSP
// index, at offset 2, need 26.
uint32_t g7231ReadBits(FrameBits& bits, int count) {
    const uint32_t word = loadLittleEndian<uint32_t>(&bits.bytes[bits.position / 8]) >> bits.position % 8;
    bits.position += count;
    return lowBits(word, count);
}

void writeBits(FrameBits& bits, uint32_t value, int count) {
    uint8_t* first = &bits.bytes[bits.position / 8];
    // Only the first byte is merged with what it held and the next three are overwritten, so
    // fields must be written strictly in order.
    storeLittleEndian<uint32_t>(first, *first | lowBits(value, count) << bits.position % 8);
    bits.position += count;
}

G7231FrameType typeOf(const G7231FrameParams& params) {
    if (params.frameKind == FrameKind::Speech)
        return params.rate == Rate::Kbit6k3 ? G7231_FRAME_6K3 : G7231_FRAME_5K3;
    return params.frameKind == FrameKind::Sid ? G7231_FRAME_SID : G7231_FRAME_NONE;
}

void writeMultipulses(FrameBits& bits, const G7231FrameParams& params) {
    uint32_t tops = 0;
    for (int sub = 0; sub < kSubframes; ++sub)
        tops += (params.positions[sub] >> kPositionLowBits[sub]) * kPositionTopWeights[sub];
    writeBits(bits, 0, 1); // reserved
    writeBits(bits, tops, kPositionTopsBits);
    // The tops are still part of these values; the mask in writeBits drops them.
    for (int sub = 0; sub < kSubframes; ++sub)
        writeBits(bits, params.positions[sub], kPositionLowBits[sub]);
    for (int sub = 0; sub < kSubframes; ++sub)
        writeBits(bits, params.signs[sub], kPulseCounts[sub]);
}

void readMultipulses(FrameBits& bits, G7231FrameParams& params) {
    g7231ReadBits(bits, 1); // reserved
    uint32_t tops = g7231ReadBits(bits, kPositionTopsBits);
    for (int sub = 0; sub < kSubframes; ++sub) {
        const uint32_t top = tops / kPositionTopWeights[sub];
        tops %= kPositionTopWeights[sub];
        params.positions[sub] = top << kPositionLowBits[sub] | g7231ReadBits(bits, kPositionLowBits[sub]);
    }
    for (int sub = 0; sub < kSubframes; ++sub)
        params.signs[sub] = g7231ReadBits(bits, kPulseCounts[sub]);
}

void writeAcelpPulses(FrameBits& bits, const G7231FrameParams& params) {
    for (const uint32_t positions : params.positions)
        writeBits(bits, positions, kAcelpPositionBits);
    for (const int16_t signs : params.signs)
        writeBits(bits, signs, kAcelpPulses);
}

void readAcelpPulses(FrameBits& bits, G7231FrameParams& params) {
    for (uint32_t& positions : params.positions)
        positions = g7231ReadBits(bits, kAcelpPositionBits);
    for (int16_t& signs : params.signs)
        signs = g7231ReadBits(bits, kAcelpPulses);
}

void writeSpeech(FrameBits& bits, const G7231FrameParams& params) {
    for (int pair = 0; pair < 2; ++pair) {
        writeBits(bits, params.openLoopLag[pair] - kMinLag, kLagBits);
        // Nothing is sent for the even subframes, whose offset is the centre one; readSpeech fills
        // it in.
        writeBits(bits, params.lagOffset[2 * pair + 1], kOffsetBits);
    }
    for (int sub = 0; sub < kSubframes; ++sub) {
        const int gains = params.adaptiveGainIndex[sub] * kFixedGainCount + params.fixedGainIndex[sub];
        // The pulse train bit is the top bit of the code, so where it is set the gains must stay
        // below 2048.
        writeBits(bits, (params.pulseTrain[sub] << kPulseTrainBit) + gains, kGainBits);
    }
    for (const int16_t grid : params.grid)
        writeBits(bits, grid, 1);
    if (params.rate == Rate::Kbit6k3)
        writeMultipulses(bits, params);
    else
        writeAcelpPulses(bits, params);
}

/// False when the adaptive gain lies beyond its table.
bool readGains(FrameBits& bits, int sub, G7231FrameParams& params) {
    // Depends on the rate and the open-loop lag, so both must be known before any gain is read.
    const bool shortLag = usesShortLagGains(params.lagOf(sub), rateCodeOf(params.rate));
    // Either way 12 bits are consumed. With a short lag the twelfth is the pulse train bit and not
    // part of the gains.
    const uint32_t gains = g7231ReadBits(bits, shortLag ? kPulseTrainBit : kGainBits);
    params.pulseTrain[sub] = shortLag ? g7231ReadBits(bits, 1) : 0;
    params.adaptiveGainIndex[sub] = gains / kFixedGainCount;
    params.fixedGainIndex[sub] = gains % kFixedGainCount;
    // The remainder keeps the fixed gain in range, so only the quotient needs a check.
    return params.adaptiveGainIndex[sub] < (shortLag ? kShortLagGainCount : kAdaptiveGainCount);
}

/// False at the first invalid field.
bool readSpeech(FrameBits& bits, G7231FrameParams& params) {
    for (int pair = 0; pair < 2; ++pair) {
        params.openLoopLag[pair] = kMinLag + g7231ReadBits(bits, kLagBits);
        params.lagOffset[2 * pair] = kCentreOffset;
        params.lagOffset[2 * pair + 1] = g7231ReadBits(bits, kOffsetBits);
        // Seven bits reach 18 + 127 = 145, so the codes 124 to 127 stand for no valid lag.
        if (params.openLoopLag[pair] > kMaxCodedLag)
            return false;
    }
    for (int sub = 0; sub < kSubframes; ++sub)
        if (!readGains(bits, sub, params))
            return false;
    for (int16_t& grid : params.grid)
        grid = g7231ReadBits(bits, 1);
    if (params.rate == Rate::Kbit6k3)
        readMultipulses(bits, params);
    else
        readAcelpPulses(bits, params);
    return true;
}

} // namespace

void g7231PackFrame(const G7231FrameParams& params, uint8_t* frame) {
    FrameBits bits;
    writeBits(bits, typeOf(params), kTypeBits);
    if (params.frameKind != FrameKind::Untransmitted)
        writeBits(bits, params.lspIndex, kLspBits);
    if (params.frameKind == FrameKind::Sid)
        writeBits(bits, params.fixedGainIndex[0], kSidGainBits);
    if (params.frameKind == FrameKind::Speech)
        writeSpeech(bits, params);
    // The type bits are already in the first byte and give the length. A SID frame has 2 + 24 + 6
    // = 32 bits, which fill its 4 bytes.
    std::copy_n(bits.bytes.begin(), g7231FrameBytes(bits.bytes[0]), frame);
}

void g7231UnpackFrame(const uint8_t* frame, G7231FrameParams& params) {
    FrameBits bits;
    // Working on a copy keeps the four-byte loads from running past the end of a short frame.
    std::copy_n(frame, g7231FrameBytes(frame[0]), bits.bytes.begin());
    const uint32_t type = g7231ReadBits(bits, kTypeBits);
    params.lspIndex = type == G7231_FRAME_NONE ? 0 : g7231ReadBits(bits, kLspBits);
    if (type == G7231_FRAME_NONE) {
        params.frameKind = FrameKind::Untransmitted;
    } else if (type == G7231_FRAME_SID) {
        // The rate keeps its former value here, since only speech frames carry one.
        params.frameKind = FrameKind::Sid;
        params.fixedGainIndex[0] = g7231ReadBits(bits, kSidGainBits);
    } else {
        params.frameKind = FrameKind::Speech;
        params.rate = type == G7231_FRAME_6K3 ? Rate::Kbit6k3 : Rate::Kbit5k3;
        // The flag is set but never cleared here, so the caller must clear it beforehand. Fields
        // after the failed one keep their former values.
        if (!readSpeech(bits, params))
            params.erased = 1;
    }
}

} // namespace vek::g7231
