// A decoding table for any prefix code, built in a caller's buffer.
//
// A code is looked up in levels. The subtable of a level is one entry that holds its width w, and then 2^w entries, of
// which the next w bits of the stream pick one. The root is the subtable at entry 0.
#pragma once

#include "codecs/mpa/common/huffman_code_list.h"
#include "dsp/bit_stream.h"
#include "dsp/status.h"

#include <optional>

namespace vek {

/// The head of a table, at the first 32-byte boundary of its buffer.
struct MpaHuffmanDecodeTable {
    DspRecordKind kind;
    int32_t longestCode;
    uint8_t* entries;
    int32_t entryBits; ///< 8, 16 or 32.
    int32_t usedBits;  ///< The width of the field in which a leaf says how many bits of its level the code takes.

    /// Takes one code off `reader` and returns its value; nothing when no code begins with the bits taken.
    std::optional<int32_t> read(BitReader& reader) const;
};

// Both take `count` codes of 1 to 32 bits, and the widths of `levels` levels, which must together reach the longest
// code. What does not make a table is DSP_STATUS_BAD_HUFFMAN_CODE.

/// The bytes that the table needs.
DspStatus mpaHuffmanDecodeTableSize(const MpaHuffmanCodeEntry* codes, int32_t count, const int32_t* widths,
                                    int32_t levels, int32_t* size);

/// Builds the table, which must then stay where it is. It fails, too, when one code is the start of another.
DspStatus mpaHuffmanDecodeTableInit(const MpaHuffmanCodeEntry* codes, int32_t count, const int32_t* widths,
                                    int32_t levels, void* buffer);

} // namespace vek
