// Reads the multichannel extension of a frame.
#pragma once

#include "codecs/mpa/common/layer2_codes.h"
#include "codecs/mpa/multichannel/extension_format.h"
#include "codecs/mpa/multichannel/lfe.h"

namespace vek::mpa {

/// Only the subbands that are groups of their own are predicted.
inline constexpr int kPredictedSubbands = 8;
inline constexpr int kMaxPredictorOrder = 3;
inline constexpr int kPredictorDelayBits = 3;

/// Adds a filtered copy of L0 or R0 to a transmission channel.
struct Predictor {
    int source, target; ///< Slots.
    int order;          ///< predsi.
    int delay;          ///< In time slots.
    std::array<float, kMaxPredictorOrder> coefficients;
};

struct SubbandPrediction {
    int count = 0;
    std::array<Predictor, kMaxBaseChannels * kMaxExtensionChannels> predictors;
};

/// All that an extension holds besides the codes of its channels.
struct Extension {
    MpaMcHeader header;
    MpaMcConfig config = mpaMcSetupConfig(header);

    std::array<int, kSubbandGroups> tcAllocations{};
    bool dynCrossLR = false;
    std::array<int, kSubbandGroups> dynCrossMode{};
    std::array<bool, kSubbandGroups> dynSecondStereo{};
    bool mcPredictionOn = false;
    std::array<SubbandPrediction, kPredictedSubbands> prediction{};

    LfeCodes lfe{};

    int slots() const { return kFirstExtensionSlot + header.extensionChannels(); }
};

using ChannelCodes = std::array<SubbandCodes, kMaxChannelSlots>;

/// Reads what follows the base audio data, whose codes are in slots 0 and 1, into `extension` and the other slots.
/// False, with an empty `extension`, when that is only ancillary data: it is too short, fails the CRC, uses a reserved
/// crosstalk mode or passes the end of the frame.
bool readExtension(BitReader reader, int sampleRate, Extension& extension, ChannelCodes& codes);

// Its two halves.

enum class ExtensionCheck { Passed, WrongCrc, ReservedMode };

/// From the header to the scfsi fields.
ExtensionCheck readProtectedFields(BitReader& reader, const AllocationTable& table, Extension& extension,
                                   ChannelCodes& codes);

/// Predictors, scale factors and samples. False when they pass the end of the frame.
bool readUnprotectedFields(BitReader reader, const AllocationTable& table, Extension& extension, ChannelCodes& codes);

} // namespace vek::mpa
