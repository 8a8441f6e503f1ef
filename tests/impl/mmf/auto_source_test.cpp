/*
 * Opens files of each type under fitting and misleading names, and checks that the contents decide
 * the type while the extension merely decides which reader is tried first. Files on disk supply
 * the names, and the same bytes in memory, opened with their type given, supply the expected
 * sound. A source that failed to open must still hand out a stream and a position view, both of
 * them empty.
 */
#include "tests/impl/mmf/file_fixtures.h"
#include "tests/support/files.h"
#include "tests/support/log_lines.h"

#include <qo/fs.h>

#include <gmock/gmock.h>

namespace vek::test {
namespace {

using namespace mmf;

// The file object is handed on to the source, which reads from it after this function has
// returned.
auto openNamed(const std::filesystem::path& path, const Bytes& contents) {
    writeBytes(path, contents);
    const auto file = qo::fs::IFile::New(path);
    EXPECT_TRUE(file->open(qo::fs::Access::Read, qo::fs::Disposition::Existing));
    return openSource(file, MM_FILE_TYPE_AUTO);
}

TEST(AutoSource, FindsTheTypeWhateverTheName) {
    // Small negative samples are full of the bytes that open an MPEG frame.
    const Bytes pcm = toBytes(noise(4000, 20));
    // Four header bytes and 92 zeros make one frame of 96 bytes. Three in a row put another header
    // where each of the first two frames ends.
    const Bytes silentFrame = Bytes{0xFF, 0xFB, 0x14, 0xC0} + Bytes(92);
    const std::pair<MMFileType, Bytes> files[] = {
        {MM_FILE_TYPE_WAV, riffWave(formatChunk(toWaveFormat({8000, 16, 1})) + chunk("data", pcm))},
        {MM_FILE_TYPE_KDX, kdxFile(1, 1, std::vector(8, firstBytes(pcm, 1000)))},
        {MM_FILE_TYPE_MPEG, silentFrame + silentFrame + silentFrame},
    };
    const TempFolder folder;
    for (const auto& [type, contents] : files) {
        for (const char* name : {"a.Wav", "a.kdx", "a.MP3", "a.mp1", "a"}) {
            const auto source = openNamed(folder / name, contents);
            ASSERT_TRUE(source) << name;
            EXPECT_EQ(source->type(), type) << name;
            // Equal PCM also shows that trying other readers first did not lose the start of the
            // file. Comparing inside EXPECT_TRUE keeps thousands of bytes out of a failure
            // message.
            EXPECT_TRUE(readToEnd(*source->source()) == audioOf(contents, type));
            EXPECT_EQ(source->randomAccess()->position(), source->randomAccess()->size());
            EXPECT_TRUE(source->randomAccess()->seek(0));
        }
    }
}

TEST(AutoSource, TriesFirstWhatTheExtensionSuggests) {
    const TempFolder folder;
    LogLines log;
    for (const auto& [name, first] : {std::pair{"a.Wav", "WavSource"},
                                      {"a.MP2", "MpegSource"},
                                      {"a.MP3", "MpegSource"},
                                      {"a.raw", "KDXRawReader"}}) {
        // A hundred zero bytes fit no type, so every reader that is tried fails, and the first log
        // line names the one that was tried first.
        EXPECT_FALSE(openNamed(folder / name, Bytes(100)));
        EXPECT_THAT(log.take().at(0), testing::HasSubstr(first));
    }
}

TEST(AutoSource, OpensRandomBytesAsNothingAndThenAnswersNothing) {
    const auto source = IMMFileSource::New(MemoryFile::New(randomBytes(50'000)), MM_FILE_TYPE_AUTO);
    EXPECT_FALSE(source->open() || source->opened());
    EXPECT_EQ(source->type(), MM_FILE_TYPE_AUTO);
    EXPECT_EQ(source->source()->format(), Format{});
    EXPECT_EQ(readToEnd(*source->source()), Bytes{});
    EXPECT_FALSE(source->randomAccess()->size() || source->randomAccess()->seek(0));

    // A type outside the known values yields no object at all, unlike a file that does not open.
    EXPECT_FALSE(IMMFileSource::New(MemoryFile::New(), MMFileType{4}));
}

} // namespace
} // namespace vek::test
