/*
 * Tests the layer that stores KDX records without decoding them: a 12-byte header, then records
 * that each follow a 4-byte length. Reads and writes return 0 for empty records as well as for
 * failures, so most checks pair the result with the error code reported during the call. Files are
 * built in memory, where a stream can be made to fail at a chosen byte. The position view counts
 * from the end of the header and stops only between groups of records.
 */
#include "impl/mmf/kdx_raw.h"
#include "tests/impl/mmf/file_fixtures.h"
#include "tests/support/log_lines.h"

#include <gmock/gmock.h>

namespace vek::test {
namespace {

using namespace mmf;
using testing::ElementsAre;
using testing::EndsWith;
using testing::Pair;

/// What a call returns, and the code that `object` reports during it.
template <class Object, class Call>
std::pair<uint64_t, int> outcome(const Object& object, const Call& call) {
    // The catcher must exist before the call, since it collects what the object reports while it
    // is alive.
    const qo::em::CatchError error(object.get());
    const uint64_t result = call();
    return {result, error.code()};
}

auto openReader(const Bytes& file) {
    auto reader = IKDXRawReader::New(MemoryFile::New(file));
    EXPECT_TRUE(reader->open());
    return reader;
}

// The file starts with 100 bytes and ends with 22, so opening has to discard the old contents.
TEST(KDXRawWriter, WritesBigEndianHeaderAndLengths) {
    const auto file = MemoryFile::New(Bytes(100));
    const auto writer = IKDXRawWriter::New(file);
    EXPECT_THAT(outcome(writer, [&] { return writer->write("ab", 2); }), Pair(0, KDX_ERROR_NOT_OPENED));
    ASSERT_TRUE(writer->open(codec::VOCODER_TYPE_G7231, 1));
    EXPECT_EQ(writer->write("ab", 2), 2U);
    // An empty record is valid and writes its length alone. The error code is what tells this 0
    // from the one before opening.
    EXPECT_THAT(outcome(writer, [&] { return writer->write(nullptr, 0); }), Pair(0, KDX_ERROR_NONE));
    EXPECT_EQ(file->bytes,
              (Bytes{0x4B, 0x44, 0x58, 0x46, 0, 0, 0, 0x14, 0, 0, 0, 1, 0, 0, 0, 2, 'a', 'b', 0, 0, 0, 0}));
}

TEST(KDXRawWriter, ReportsWhereTheStreamFailed) {
    // Byte 11 is the last of the header, 12 to 15 are the record's length, and 17 is the second
    // byte of its data. Each place has its own message.
    const std::pair<unsigned, std::string> cases[] = {
        {11, "io operation failed,"}, {15, "wrte operation failed,"}, {17, "write operation err="}};
    LogLines log;
    for (const auto& [position, message] : cases) {
        const auto file = MemoryFile::New();
        file->failsAt = position;
        const auto writer = IKDXRawWriter::New(file);
        const qo::em::CatchError error(writer.get());
        // When opening fails the write is skipped, so each case logs one line.
        EXPECT_FALSE(writer->open(codec::VOCODER_TYPE_G729, 1) && writer->write("ab", 2));
        // The caller sees the writer's own error, while the log line holds the stream's.
        EXPECT_EQ(testing::PrintToString(error), "error(5) io error");
        EXPECT_THAT(log.take(), ElementsAre("[DBG1] vek::mmf::impl::KDXRawWriter: " + message + "error(5) broken"));
    }
}

TEST(KDXRawReader, SaysWhyAFileDoesNotOpen) {
    // The second file is one byte short of a header. Its message shows error(0) because running
    // out of data is no failure of the stream. The third has the full length but a wrong tag.
    const std::tuple<boost::shared_ptr<qo::func::IIO>, KDXError, const char*> cases[] = {
        {boost::make_shared<OneWayStream>(), KDX_ERROR_IO, "IIO has no IRandomAccess interface"},
        {MemoryFile::New(firstBytes(kdxFile(1, 1, {}), 11)), KDX_ERROR_IO, "io operation failed,error(0) "},
        {MemoryFile::New(ascii("KDXG") + Bytes(8)), KDX_ERROR_BAD_FORMAT, "header incorrect"},
    };
    LogLines log;
    for (const auto& [stream, code, message] : cases) {
        const auto reader = IKDXRawReader::New(stream);
        EXPECT_THAT(outcome(reader, [&] { return reader->open(); }), Pair(false, code));
        EXPECT_THAT(log.take(), ElementsAre(EndsWith(message)));
        // The view exists even after a failed open and reports that state.
        EXPECT_THAT(outcome(reader, [&] { return reader->randomAccess()->size(); }), Pair(0, KDX_ERROR_NOT_OPENED));
    }
}

TEST(KDXRawReader, TellsEmptyLongAndBrokenRecordsApart) {
    const auto reader = openReader(kdxFile(10, 1, {{}, ascii("abc")}) + bigEndian32(3) + ascii("x"));
    Bytes buffer(3);
    const auto read = [&](unsigned size) { return outcome(reader, [&] { return reader->read(buffer.data(), size); }); };
    EXPECT_THAT(read(3), Pair(0, KDX_ERROR_NONE));
    // A buffer that is too small leaves the record in place, so the next read with room for 3
    // bytes gets it.
    EXPECT_THAT(read(2), Pair(0, KDX_ERROR_BUFFER_TOO_SMALL));
    EXPECT_THAT(read(3), Pair(3, KDX_ERROR_NONE));
    EXPECT_EQ(buffer, ascii("abc"));
    EXPECT_THAT(read(3), Pair(0, KDX_ERROR_IO)) << "cut short";
    // At this level the end of the file is reported in the same way as a record that is cut short.
    EXPECT_THAT(read(3), Pair(0, KDX_ERROR_IO)) << "the end";
}

TEST(KDXRawReader, SeeksToTheNextGroupOfRecords) {
    // With their lengths the records take 14, 14, 24 and 24 bytes, 76 in all. Two streams make a
    // group of two, so groups start at 0 and 28.
    const auto reader = openReader(kdxFile(10, 2, {Bytes(10), Bytes(10), Bytes(20), Bytes(20)}));
    qo::func::IRandomAccess& view = *reader->randomAccess();
    EXPECT_EQ(view.size(), 76U);
    // A target inside a group moves on to the next one: 1 leads to 28, and 29 to the end at 76.
    for (const auto& [target, reached] : {std::pair{76U, 76U}, {0, 0}, {1, 28}, {28, 28}, {29, 76}}) {
        EXPECT_TRUE(view.seek(target));
        EXPECT_EQ(view.position(), reached);
    }
    EXPECT_THAT(outcome(reader, [&] { return view.seek(77); }), Pair(false, KDX_ERROR_IO));
    EXPECT_THAT(outcome(reader, [&] { return view.truncate(0); }), Pair(false, KDX_ERROR_UNSUPPORTED));

    // With no streams there is no group size to step by, so even a seek to 0 fails.
    const auto streamless = openReader(kdxFile(10, 0, {}));
    EXPECT_THAT(outcome(streamless, [&] { return streamless->randomAccess()->seek(0); }), Pair(false, KDX_ERROR_MISC));
    // A length of -4 plus its own 4 bytes is 0 in 32 bits, and a search that added them so would
    // never advance.
    EXPECT_FALSE(openReader(kdxFile(10, 2, {}) + bigEndian32(-4U) + Bytes(8))->randomAccess()->seek(1)) << "wrapped";
}

} // namespace
} // namespace vek::test
