// The multichannel extension of ISO/IEC 13818-3, which follows the audio data of a Layer II frame.
//
// Channels are numbered by slot. In the stream slots 0 and 1 hold the compatible pair L0 and R0, and slots 2 to 4 the
// transmission channels T2 to T4. Once reconstructed they are left, right, and what there is of centre, surround and
// second programme, in that order. The LFE has no slot.
#pragma once

#include "codecs/mpa/common/dimensions.h"

#include <array>
#include <cstdint>

namespace vek {

enum MpaChannelMask : int32_t {
    MPA_CHANNEL_MASK_FRONT_PAIR = 2,
    MPA_CHANNEL_MASK_CENTRE = 4,
    MPA_CHANNEL_MASK_MONO_SURROUND = 8,
    MPA_CHANNEL_MASK_STEREO_SURROUND = 16,
    MPA_CHANNEL_MASK_SECOND_STEREO = 32,
    MPA_CHANNEL_MASK_LFE = 64,
};

/// The code 2 means no centre, too.
enum MpaMcCentre : int32_t { MPA_CENTRE_NONE = 0, MPA_CENTRE_PRESENT = 1, MPA_CENTRE_LIMITED = 3 };

enum MpaMcSurround : int32_t {
    MPA_SURROUND_NONE = 0,
    MPA_SURROUND_MONO = 1,
    MPA_SURROUND_STEREO = 2,
    MPA_SURROUND_SECOND_STEREO = 3,
};

enum MpaMcDematrixProcedure : int32_t {
    MPA_DEMATRIX_PLAIN = 0,
    MPA_DEMATRIX_QUIET_SURROUND = 1,
    MPA_DEMATRIX_PHASE_MIXED = 2,
    MPA_DEMATRIX_NONE = 3,
};

/// The mc_header. All zero, it describes a frame without an extension.
struct MpaMcHeader {
    int32_t extBitStreamPresent = 0;
    int32_t adBytes = 0;
    int32_t centre = MPA_CENTRE_NONE;
    int32_t surround = MPA_SURROUND_NONE;
    int32_t lfe = 0;
    int32_t audioMix = 0;
    int32_t dematrixProcedure = MPA_DEMATRIX_PLAIN;
    int32_t multiLingualChannels = 0;
    int32_t multiLingualFs = 0;
    int32_t multiLingualLayer = 0;
    int32_t copyrightIdBit = 0;
    int32_t copyrightIdStart = 0;

    /// Calls `visit(field, bits)` for each field in the order of the stream, to read or to write it.
    template <class Header, class Visitor>
    static void forEachField(Header& header, const Visitor& visit) {
        visit(header.extBitStreamPresent, 1);
        if (header.extBitStreamPresent)
            visit(header.adBytes, 8);
        visit(header.centre, 2);
        visit(header.surround, 2);
        visit(header.lfe, 1);
        visit(header.audioMix, 1);
        visit(header.dematrixProcedure, 2);
        visit(header.multiLingualChannels, 3);
        visit(header.multiLingualFs, 1);
        visit(header.multiLingualLayer, 1);
        visit(header.copyrightIdBit, 1);
        visit(header.copyrightIdStart, 1);
    }

    int centreChannels() const { return centre & MPA_CENTRE_PRESENT; }
    int surroundChannels() const { return secondProgramme() ? 0 : surround; }
    bool secondProgramme() const { return surround == MPA_SURROUND_SECOND_STEREO; }

    /// The extension channels that are mixed into the compatible pair.
    int matrixedChannels() const { return centreChannels() + surroundChannels(); }

    /// Without the LFE.
    int extensionChannels() const { return matrixedChannels() + (secondProgramme() ? 2 : 0); }

    /// The bits of `MpaChannelMask`.
    int32_t channelMask(int baseChannels) const;
};

/// Front and rear channels of the main programme.
enum MpaMcLayout : int32_t {
    MPA_LAYOUT_3_2,
    MPA_LAYOUT_3_1,
    MPA_LAYOUT_3_0,
    MPA_LAYOUT_2_2,
    MPA_LAYOUT_2_1,
    MPA_LAYOUT_2_0,
};

struct MpaMcConfig {
    MpaMcLayout configurationIndex;
    int tcAllocationBits;
    int dynCrossModeBits;
};

MpaMcConfig mpaMcSetupConfig(const MpaMcHeader& header);

namespace mpa {

/// The header, the CRC word and the three composite status flags.
inline constexpr int kShortestExtensionBits = 35;

inline constexpr int kFirstExtensionSlot = kMaxBaseChannels;
inline constexpr int kMaxExtensionChannels = kMaxChannelSlots - kFirstExtensionSlot;

inline constexpr int kSubbandGroups = 12;

constexpr int subbandGroup(int subband) {
    return subband < 8 ? subband : subband < 12 ? 4 + subband / 2 : subband < 16 ? 10 : 11;
}

/// What a decoder multiplies the channels by; an encoder has divided them by it, so that L0 and R0 cannot clip.
struct MatrixWeights {
    float front, centre, surround;
};

/// By dematrix procedure.
inline constexpr std::array<MatrixWeights, 4> kMatrixWeights{{{2.4142137F, 3.4142137F, 3.4142137F},
                                                              {2.2071068F, 3.1213202F, 4.4142137F},
                                                              {2.4142137F, 3.4142137F, 3.4142137F},
                                                              {1, 1, 1}}};

/// Dynamic crosstalk, with the settings of one subband group.
struct Crosstalk {
    int mode = 0;
    int tcAllocation = 0;
    bool fromRight = false; ///< dyn_cross_LR.
};

/// False for the modes that the standard reserves.
bool isCrosstalkMode(MpaMcLayout layout, int mode);

/// The slot whose allocation and samples a matrixed slot has: its own when it transmits them.
int crosstalkSource(MpaMcLayout layout, const Crosstalk& crosstalk, int slot);

} // namespace mpa
} // namespace vek
