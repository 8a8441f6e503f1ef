/*
 * Converts IMA ADPCM to PCM through the stream wrapper and checks what it buffers, how it gets
 * past damaged blocks and which format records it refuses. Each result of convert is an error
 * code, the input bytes taken and the output bytes given. Input and output may be passed in
 * separate calls, because the wrapper keeps unfinished input and undelivered PCM between them. A
 * stream has to be opened before it converts.
 */
#include "impl/mmf/acm.h"
#include "tests/impl/mmf/file_fixtures.h"
#include "tests/support/log_lines.h"
#include "tests/support/signals.h"

#include <vek/vek.h>

#include <gmock/gmock.h>

namespace vek::test {
namespace {

using codec::impl::ACMWrap;
using testing::FieldsAre;

constexpr WAVEFORMATEX kPcm = toWaveFormat({8000, 16, 1});
constexpr WAVEFORMATEX kIma{WAVE_FORMAT_IMA_ADPCM, 1, 8000, 4055, 256, 4, 0};
// A block of 256 bytes has a 4-byte header that holds one sample, then 252 bytes of two samples
// each: 505 samples, or 1010 bytes.
constexpr unsigned kBlockPcmBytes = 1010;

TEST(ACMWrap, ConvertsWholeBlocksAndKeepsTheRestOnBothSides) {
    ACMWrap acm;
    ASSERT_EQ(acm.open(kPcm, kIma), 0U);
    const Bytes in(1000);
    Bytes out(10'000);
    // 1000 bytes are three blocks and 232 bytes over. With no room for output, the call still
    // takes them all.
    EXPECT_THAT(acm.convert(in.data(), 1000, nullptr, 0), FieldsAre(0, 1000, 0));
    EXPECT_THAT(acm.convert(nullptr, 0, out.data(), 7), FieldsAre(0, 0, 7));
    EXPECT_THAT(acm.convert(nullptr, 0, out.data(), out.size()), FieldsAre(0, 0, 3 * kBlockPcmBytes - 7));
    // 232 kept bytes and these 24 complete a fourth block of 256.
    EXPECT_THAT(acm.convert(in.data(), 24, out.data(), out.size()), FieldsAre(0, 24, kBlockPcmBytes));
}

TEST(ACMWrap, SilencesADamagedBlockAndConvertsOn) {
    // Three blocks of noise, each on its own and then together with the middle one's step index beyond the table.
    std::vector<Bytes> blocks{randomBytes(256, 1), randomBytes(256, 2), randomBytes(256, 3)};
    std::vector<Bytes> alone;
    Bytes out(10'000);
    for (Bytes& block : blocks) {
        // Byte 2 of the block header is the step index. The table has 89 steps, so the remainder
        // makes it valid, and 89 itself is the first value beyond it.
        block[2] %= 89;
        ACMWrap acm;
        ASSERT_EQ(acm.open(kPcm, kIma), 0U);
        EXPECT_THAT(acm.convert(block.data(), block.size(), out.data(), out.size()), FieldsAre(0, 256, kBlockPcmBytes));
        alone.push_back(firstBytes(out, kBlockPcmBytes));
    }
    blocks[1][2] = 89;
    const Bytes in = joined(blocks);

    LogLines log;
    ACMWrap acm;
    ASSERT_EQ(acm.open(kPcm, kIma), 0U);
    EXPECT_THAT(acm.convert(in.data(), in.size(), nullptr, 0), FieldsAre(0, in.size(), 0));
    EXPECT_THAT(acm.convert(nullptr, 0, out.data(), out.size()), FieldsAre(0, 0, 3 * kBlockPcmBytes));
    // The damaged block still takes up its full length in silence. The third is unharmed because
    // its header restarts the decoder.
    EXPECT_EQ(firstBytes(out, 3 * kBlockPcmBytes), alone[0] + Bytes(kBlockPcmBytes) + alone[2]);
    EXPECT_THAT(log.take(), testing::ElementsAre("[DBG1] vek::codec::impl::ACMWrap: acmStreamConvert err=512"));
}

TEST(ACMWrap, RefusesRecordsThatDoNotFitTheirCoding) {
    // The extra words lie directly behind the format record, where the last field of that record
    // says how many bytes of them belong to it.
    const struct {
        WAVEFORMATEX format;
        std::array<uint16_t, 4> extra;
    } cases[] = {
        {{0x55, 1, 8000, 0, 1, 0, 0}, {}},
        {{WAVE_FORMAT_MULAW, 1, 8000, 0, 2, 8, 0}, {}},
        {{WAVE_FORMAT_MULAW, 1, 16000, 0, 1, 8, 0}, {}},
        {{WAVE_FORMAT_IMA_ADPCM, 1, 8000, 0, 3, 4, 0}, {}},             // shorter than its header
        {{WAVE_FORMAT_IMA_ADPCM, 1, 8000, 0, 256, 4, 2}, {506}},        // more frames than fit
        {{WAVE_FORMAT_ADPCM, 1, 8000, 0, 256, 4, 8}, {500, 2, 256, 0}}, // more predictors than it holds
        {{WAVE_FORMAT_ADPCM, 1, 8000, 0, 256, 4, 8}, {1, 1, 256, 0}},   // fewer frames than its header
        {{WAVE_FORMAT_GSM610, 1, 8000, 0, 33, 0, 0}, {}},
    };
    LogLines log;
    ACMWrap acm;
    for (const auto& bad : cases) {
        EXPECT_EQ(acm.open(kPcm, bad.format), 512U) << &bad - cases;
        EXPECT_THAT(log.take(),
                    testing::ElementsAre("[DBG1] vek::codec::impl::ACMWrap: acmStreamOpen failed, err=512"));
    }
    // An empty PCM format gets a code of its own, and afterwards there is no stream to convert
    // with.
    EXPECT_EQ(acm.open({}, kIma), 11U);
    EXPECT_THAT(acm.convert(nullptr, 0, nullptr, 0), FieldsAre(5, 0, 0));
}

} // namespace
} // namespace vek::test
