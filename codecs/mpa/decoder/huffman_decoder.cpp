/*
 * Turns a bit stream into 16-bit values, one code or one pair of codes at a time, with a table
 * found at the aligned address inside the caller's buffer. The public functions check pointers,
 * bit offset and table kind before they read any code. Each then loops over `take`, which commits
 * the new stream position after every code. A bad code therefore ends the run with the earlier
 * values written and the position already moved past them.
 */
#include "codecs/mpa/decoder/huffman_decoder.h"

#include "codecs/mpa/common/frame_header.h"
#include "codecs/mpa/common/huffman_codes.h"
#include "dsp/alignment.h"

#include <cstdlib>

namespace vek {
namespace {

/// With more, a magnitude would not fit 16 bits.
constexpr int kMostLinbits = 14;

const MpaHuffmanDecodeTable& tableIn(const void* buffer) {
    return *reinterpret_cast<const MpaHuffmanDecodeTable*>(alignUp(const_cast<void*>(buffer)));
}

bool isTable(const void* buffer) {
    return tableIn(buffer).kind == DSP_RECORD_KIND_HUFFMAN_DECODE;
}

/// Returns `read(reader)` and moves the position on. Nobody says where the stream ends, so the reader is given one byte
/// more each time until `read` stays within its bytes.
template <class Read>
auto take(const uint8_t*& stream, int32_t& bitOffset, const Read& read) {
    // Every try starts again from the same offset, so `read` may run several times and must leave
    // nothing behind but results that the next try overwrites. With offset 6 and a code of 5 bits,
    // one byte leaves -3 bits and is rejected; two bytes suffice, and position 11 becomes one byte
    // on and offset 3.
    for (size_t bytes = 1;; ++bytes) {
        MpaBitReader reader = mpaBitReaderInit({stream, bytes}, bitOffset);
        const auto result = read(reader);
        if (reader.bitsLeft() >= 0) {
            stream += reader.position() / 8;
            bitOffset = static_cast<int32_t>(reader.position() % 8);
            return result;
        }
    }
}

/// The table's codes end in sign bits, but linbits come before those. So the signs are given back and read again.
bool readPair(MpaBitReader& reader, const MpaHuffmanDecodeTable& table, int linbits, int16_t* values) {
    const auto pair = table.read(reader);
    if (!pair)
        return false;
    // The 128 in the pair value keeps the low part positive, so the shift yields x even when it is
    // negative. For x = -2 and y = 3 the value is -381: the shift gives -2, and -381 + 384 gives
    // 3.
    const int x = *pair >> 8, y = *pair - mpaHuffmanPairValue(x, 0);
    // A zero has no sign bit, so only members other than zero give one back.
    reader.seek(reader.position() - (x != 0) - (y != 0));
    // The order in the stream is linbits of x, sign of x, linbits of y, sign of y. The signs from
    // the table are dropped here, because with linbits they were taken from the wrong bits.
    for (int magnitude : {std::abs(x), std::abs(y)}) {
        if (magnitude == mpa::kEscapeMagnitude)
            magnitude += static_cast<int>(reader.read(linbits));
        *values++ = static_cast<int16_t>(magnitude != 0 && reader.readFlag() ? -magnitude : magnitude);
    }
    return true;
}

} // namespace

DspStatus mpaHuffmanDecodeOne(const uint8_t** stream, int32_t* bitOffset, int16_t* value, const void* table) {
    return mpaHuffmanDecodeBlock(stream, bitOffset, value, 1, table);
}

DspStatus mpaHuffmanDecodeBlock(const uint8_t** stream, int32_t* bitOffset, int16_t* values, int32_t count,
                                const void* table) {
    // `*stream` may be read only after `stream` itself is known not to be null.
    if (anyNull(stream, bitOffset, values, table) || !*stream)
        return DSP_STATUS_NULL_POINTER;
    if (!mpa::isBitOffset(*bitOffset) || !isTable(table))
        return DSP_STATUS_BAD_HUFFMAN_ARGUMENT;
    for (int32_t i = 0; i < count; ++i) {
        const auto value = take(*stream, *bitOffset, [=](MpaBitReader& reader) { return tableIn(table).read(reader); });
        if (!value)
            return DSP_STATUS_BAD_HUFFMAN_CODE;
        values[i] = static_cast<int16_t>(*value);
    }
    return DSP_STATUS_OK;
}

DspStatus mpaHuffmanDecodePairs(const uint8_t** stream, int32_t* bitOffset, int32_t linbits, int16_t* values,
                                int32_t count, const void* table) {
    if (anyNull(stream, bitOffset, values, table) || !*stream)
        return DSP_STATUS_NULL_POINTER;
    if (!mpa::isBitOffset(*bitOffset))
        return DSP_STATUS_BAD_BIT_POSITION;
    if (!isTable(table))
        return DSP_STATUS_WRONG_KIND;
    if (linbits < 0 || linbits > kMostLinbits)
        return DSP_STATUS_BAD_HUFFMAN_ARGUMENT;
    // An odd `count` leaves the last value untouched: 5 decodes the pairs at 0 and 2.
    for (int32_t i = 0; i + 1 < count; i += 2) {
        const auto read = [=](MpaBitReader& reader) { return readPair(reader, tableIn(table), linbits, values + i); };
        if (!take(*stream, *bitOffset, read))
            return DSP_STATUS_BAD_HUFFMAN_CODE;
    }
    return DSP_STATUS_OK;
}

} // namespace vek
