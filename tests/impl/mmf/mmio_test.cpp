/*
 * Tests the RIFF chunk layer on files in memory, by their exact offsets and result codes.
 * Descending goes into a chunk or searches for one, and ascending leaves it, stepping over the pad
 * byte or, after writing, completing the size. A parent chunk limits a search to its own extent.
 * The damaged inputs check that a search ends and that a failure is told apart from the end of the
 * data.
 */
#include "impl/mmf/mmio.h"
#include "tests/impl/mmf/file_fixtures.h"

#include <gtest/gtest.h>

namespace vek::test {
namespace {

using namespace mmf::impl;

TEST(Mmio, WalksOverPadBytesAndIntoLists) {
    // The pad byte moves the first LIST to 24, and the second starts at 36. Its data begins at 44
    // with the four letters of its type, and INAM follows at 48.
    const auto file = MemoryFile::New(riffWave(chunk("odd ", {1, 2, 3}) + chunk("LIST", ascii("adtl")) +
                                               chunk("LIST", ascii("INFO") + chunk("INAM", {4}))));
    Mmio mmio;
    ASSERT_TRUE(mmio.open(file));
    MmioChunk riff{.fccType = fourCC("WAVE")};
    MmioChunk list{.fccType = fourCC("INFO")};
    MmioChunk any;
    ASSERT_EQ(mmio.descend(&riff, nullptr, MMIO_FINDRIFF), 0U);
    // The search must pass the other list, which has the same chunk name but another type.
    ASSERT_EQ(mmio.descend(&list, &riff, MMIO_FINDLIST), 0U);
    EXPECT_EQ(list.dataOffset, 44U);
    ASSERT_EQ(mmio.descend(&any, &list, 0), 0U);
    EXPECT_EQ(any.ckid, fourCC("INAM"));
    EXPECT_EQ(file->position(), 56U);

    EXPECT_EQ(mmio.ascend(&any), 0U);
    // The new chunk starts at 58, exactly where the list ends, so its header is readable but lies
    // outside the parent.
    file->bytes = file->bytes + chunk("next", {});
    EXPECT_EQ(mmio.descend(&any, &list, 0), 265U) << "the parent has ended";
    EXPECT_EQ(mmio.seek(0, MMIO_FROM_HERE), 58);
}

TEST(Mmio, ASearchEndsAtABrokenHeaderOrASizeThatWouldWrap) {
    const Bytes wanted = chunk("data", {1, 2});
    // In 32 bits, a size of -8 behind the 8-byte header leads back to 0, and the search would go
    // round for ever. A size of -1 and its pad byte add up to 0, so the search would find the
    // wanted chunk right behind the header.
    for (const Bytes& bytes : {chunk("junk", {}) + firstBytes(wanted, 7), ascii("junk") + littleEndian32(-8U) + wanted,
                               ascii("junk") + littleEndian32(-1U) + wanted}) {
        Mmio mmio;
        ASSERT_TRUE(mmio.open(MemoryFile::New(bytes)));
        MmioChunk data{.ckid = fourCC("data")};
        EXPECT_EQ(mmio.descend(&data, nullptr, MMIO_FINDCHUNK), 265U);
    }
}

TEST(Mmio, ReportsAPadByteThatIsRefusedAndStillWritesTheSize) {
    const auto file = MemoryFile::New();
    // The header takes 8 bytes and the data 3, so byte 11 is the pad byte.
    file->failsAt = 11;
    Mmio mmio;
    MmioChunk data{.ckid = fourCC("data")};
    ASSERT_TRUE(mmio.open(file));
    ASSERT_EQ(mmio.createChunk(&data, 0), 0U);
    ASSERT_EQ(mmio.write("abc", 3), 3);
    EXPECT_EQ(mmio.ascend(&data), 262U);
    // The chunk was created with a size of 0, so the 3 shows that ascending filled it in despite
    // the failure.
    EXPECT_EQ(file->bytes, ascii("data") + littleEndian32(3) + ascii("abc"));
}

TEST(Mmio, TellsTheEndFromAFailureAndFromBeingClosed) {
    const auto file = MemoryFile::New(Bytes(4));
    Mmio mmio;
    MmioChunk record{.ckid = fourCC("data")};
    uint8_t byte = 0;
    // A stream without random access is refused, and the object stays closed.
    EXPECT_FALSE(mmio.open(boost::make_shared<OneWayStream>()));
    EXPECT_EQ(mmio.read(&byte, 1), -1);
    EXPECT_EQ(mmio.ascend(nullptr), 5U);

    ASSERT_TRUE(mmio.open(file));
    // The same call gave 5 while closed. With a file open, the missing chunk is the error.
    EXPECT_EQ(mmio.ascend(nullptr), 11U);
    EXPECT_EQ(mmio.seek(0, 3), -1);
    EXPECT_EQ(mmio.seek(0, MMIO_FROM_END), 4);
    // At the end a read returns 0, while -1 is kept for failures and for a closed file.
    EXPECT_EQ(mmio.read(&byte, 1), 0);

    file->failsAt = 3;
    EXPECT_EQ(mmio.seek(-1, MMIO_FROM_HERE), 3);
    EXPECT_EQ(mmio.read(&byte, 1), -1);
    mmio.seek(1, MMIO_FROM_START);
    EXPECT_EQ(mmio.createChunk(&record, 0), 262U);
    // The header could not be written in full, so the position goes back to where the chunk was to
    // begin.
    EXPECT_EQ(file->position(), 1U);
}

} // namespace
} // namespace vek::test
