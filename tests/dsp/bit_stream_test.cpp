/*
 * Checks bit fields, most significant bit first, with the reader going past the end of its data
 * and the writer past the end of its buffer.
 */
#include "dsp/bit_stream.h"
#include "tests/support/signals.h"

#include <gtest/gtest.h>

namespace vek::test {
namespace {

TEST(BitReader, ReadsFieldsAcrossBytesAndZerosPastTheEnd) {
    const Bytes bytes{0xA1, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF, 0x0F};
    BitReader reader(bytes);
    EXPECT_EQ(reader.read(0), 0u);
    EXPECT_EQ(reader.read(4), 0xAu);
    EXPECT_EQ(reader.read(32), 0x12345678u);
    // Bit 68 is the middle of the last byte, so four ones are followed by four made-up zeros. The
    // position still moves on: 68 + 8 + 32 = 108 of 72 bits leaves -36.
    reader.seek(68);
    EXPECT_EQ(reader.read(8), 0xF0u);
    EXPECT_EQ(reader.read(32), 0u);
    EXPECT_EQ(reader.bitsLeft(), -36);
}

TEST(BitWriter, MasksFieldsAndStaysInsideItsBuffer) {
    Bytes bytes(6, 0x55);
    // The writer may use five of the six bytes; the last one must keep its 0x55. After 36 bits the
    // flush pads to 40, and the 16 bits that no longer fit still count, giving 56.
    BitWriter writer({bytes.data(), 5});
    writer.write(0xFA, 4);
    writer.write(0x12345678, 32);
    writer.flush();
    writer.write(0xFFFF, 16);
    EXPECT_EQ(bytes, (Bytes{0xA1, 0x23, 0x45, 0x67, 0x80, 0x55}));
    EXPECT_EQ(writer.position(), 56u);
}

TEST(BitWriter, WritesAheadTheSameBitsUpToTheEndOfItsBuffer) {
    Bytes expected(21, 0xFF), actual = expected;
    BitWriter plain(expected, 3), ahead(actual, 3);
    // The widths add up to 210 bits, more than the 168 in the buffer, so both writers run over its
    // end.
    for (int count = 0; count <= 20; ++count) {
        const uint32_t value = 0x9E3779B9 & ((1U << count) - 1);
        plain.write(value, count);
        ahead.writeAhead(value, count);
    }
    EXPECT_EQ(ahead.position(), 3 + 210);
    EXPECT_EQ(actual, expected);
    EXPECT_EQ(actual[0] >> 5, 7);
}

} // namespace
} // namespace vek::test
