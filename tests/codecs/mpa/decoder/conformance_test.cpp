/*
 * Decodes whole reference streams and compares the samples with stored PCM, allowing a difference
 * of one step. Each stream is decoded in one go, then again in small pieces and with NarrowVectors
 * in force, and the later runs must match the first exactly. A separate test repairs a free format
 * stream in memory before decoding it.
 */
#include "tests/codecs/mpa/decoder/test_decoder.h"
#include "tests/support/files.h"
#include "tests/support/narrow_vectors.h"

namespace vek::test {
namespace {

// The stem of the file becomes the name of the test, so it must be unique in the list and consist
// of letters, digits and underscores.
struct Stream {
    const char* file;
    size_t frames;
};

std::filesystem::path vectorFile(const std::filesystem::path& name) {
    // The slash joins because name is already a path; two plain strings would not compile.
    return standardsFile("vectors/mpeg" / name);
}

Pcm expectedOf(const char* file) {
    // The reference lies beside the stream under the same stem: l1_fl1.mp1 is compared with
    // l1_fl1.pcm.
    return readPcm(vectorFile(file).replace_extension(".pcm"));
}

class MpaConformance : public testing::TestWithParam<Stream> {};

} // namespace

TEST_P(MpaConformance, IsWithinOneStepHoweverTheStreamArrives) {
    // Has to come before the first file is read.
    SKIP_WITHOUT_STANDARDS();
    const Bytes stream = readBytes(vectorFile(GetParam().file));
    const Pcm expected = expectedOf(GetParam().file);

    const auto frames = TestDecoder().decodeFrames(stream);
    const Pcm decoded = joined(frames);
    EXPECT_EQ(frames.size(), GetParam().frames);
    // The decoder may give more samples than the reference holds, but not fewer.
    EXPECT_GE(decoded.size(), expected.size());
    EXPECT_LE(largestDifference(expected, decoded), 1);

    // Comparing lists of frames also catches samples that move from one frame to the next, which
    // the joined samples would hide. EXPECT_TRUE keeps a failure from printing whole streams.
    EXPECT_TRUE(TestDecoder().decodeFrames(stream, 37) == frames);
    // Needs a name: a temporary would be destroyed before the decoding below. It comes after the
    // other runs, so their results were made without it.
    const NarrowVectors narrow;
    EXPECT_TRUE(TestDecoder().decodeFrames(stream, 1021) == frames);
}

// l3_he_free ends with a frame whose length nothing tells, and one frame of l3_hecommon has the reserved emphasis.
INSTANTIATE_TEST_SUITE_P(Streams, MpaConformance,
                         testing::ValuesIn(std::vector<Stream>{{"l1_fl1.mp1", 49},
                                                               {"l1_fl3.mp1", 49},
                                                               {"l1_fl4.mp1", 49},
                                                               {"l1_fl6.mp1", 49},
                                                               {"l1_fl8.mp1", 49},
                                                               {"l2_fl10.mp2", 49},
                                                               {"l2_fl11.mp2", 49},
                                                               {"l2_fl13.mp2", 49},
                                                               {"l2_fl14.mp2", 16},
                                                               {"l2_fl16.mp2", 63},
                                                               {"l2_test32.mp2", 63},
                                                               {"l3_compl.mp3", 216},
                                                               {"l3_he_32khz.mp3", 150},
                                                               {"l3_he_free.mp3", 67},
                                                               {"l3_he_mode.mp3", 128},
                                                               {"l3_hecommon.mp3", 29},
                                                               {"l3_lsf_bitrate_16_all.mp3", 476},
                                                               {"l3_lsf_bitrate_24_all.mp3", 476},
                                                               {"l3_lsf_compl24.mp3", 212},
                                                               {"l3_lsf_noise.mp3", 386},
                                                               {"l3_si.mp3", 118},
                                                               {"l3_si_block.mp3", 64},
                                                               {"l3_si_huff.mp3", 75},
                                                               {"l3_sin1k0db.mp3", 315}}),
                         [](const auto& stream) { return std::filesystem::path(stream.param.file).stem().string(); });

// This stream is l2_fl10 with the bit rate wiped from its headers. Its CRC words still cover the old headers.
TEST(MpaFreeFormat, Layer2IsWithinOneStepOnceItsWrongCrcWordsAreGone) {
    SKIP_WITHOUT_STANDARDS();
    constexpr size_t kFrameBytes = 864;
    const Bytes stream = readBytes(vectorFile("l2_free_format.mp2"));
    // With the CRC words still in place not a single frame may come out.
    EXPECT_TRUE(TestDecoder().decodeFrames(stream).empty());

    Bytes unprotected;
    // Bytes 4 and 5 of a frame are the CRC word behind the header. Setting the lowest bit of byte
    // 1 declares that there is none, so both changes belong together. Frames shrink from 864 to
    // 862 bytes, which the decoder has to find out by itself.
    for (size_t i = 0; i < stream.size(); ++i)
        if (const size_t offset = i % kFrameBytes; offset != 4 && offset != 5)
            unprotected.push_back(offset == 1 ? stream[i] | 1 : stream[i]);
    for (const size_t piece : {unprotected.size(), size_t{37}}) {
        const auto frames = TestDecoder().decodeFrames(unprotected, piece);
        // The last frame is not decoded: with free format its length shows only from the header
        // that follows.
        EXPECT_EQ(frames.size(), stream.size() / kFrameBytes - 1);
        EXPECT_LE(largestDifference(expectedOf("l2_free_format.mp2"), joined(frames)), 1);
    }
}

} // namespace vek::test
