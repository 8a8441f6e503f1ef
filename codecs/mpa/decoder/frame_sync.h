// Finds the frames in a stream of bytes.
#pragma once

#include "codecs/mpa/common/frame_header.h"
#include "codecs/mpa/common/status.h"

#include <optional>
#include <span>

namespace vek {

inline constexpr size_t kId3v2HeaderBytes = 10;

/// The length of the ID3v2 tag that `input` begins with, without any footer; 0 when there is none.
size_t mpaDetectId3v2(std::span<const uint8_t> input);

/// The frames of a free-format stream differ in length only by their padding, which these lengths leave out.
struct MpaFreeFormatLength {
    size_t last = 0;
    size_t settled = 0; ///< What two frames in a row have had; 0 until then.
};

struct MpaSyncState {
    MpaFrameHeader candidate;                 ///< The last valid header that was seen, even if its frame was not whole.
    MpaFrameHeader header;                    ///< The last that was accepted.
    std::optional<MpaFrameHeader> lastHeader; ///< Of the last frame that was decoded; the decoder sets it.
    MpaFreeFormatLength freeFormatLength;
};

struct MpaFrameSearch {
    /// `MPA_STATUS_BAD_FRAME` is a free-format header behind one with a bit rate.
    MpaStatus status;

    size_t skipped; ///< The bytes at the front of the input that belong to no frame.
    std::span<const uint8_t> frame = {};
};

/// Finds the first frame that lies whole in `input`, and leaves its header in `state`.
MpaFrameSearch mpaParseHeader(MpaSyncState& state, std::span<const uint8_t> input);

} // namespace vek
