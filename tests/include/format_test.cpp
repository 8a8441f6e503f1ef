#include "tests/support/signals.h"

#include <vek/vek.h>

#include <gtest/gtest.h>

#include <cstring>

namespace vek::test {
namespace {

TEST(Format, CountsWholeFramesWithoutOverflow) {
    EXPECT_EQ((Format{44100, 16, 2}.bytesForMs(20)), 3528u);
    EXPECT_EQ((Format{11025, 16, 2}.bytesForMs(10)), 440u);
    EXPECT_EQ((Format{8000, 12, 1}.bytesForMs(1000)), 8000u);
    EXPECT_EQ((Format{48000, 16, 2}.bytesForMs(100'000)), 19'200'000u);
}

TEST(Format, BecomesTheBytesOfAFmtChunk) {
    const WAVEFORMATEX wave = toWaveFormat({8000, 16, 2});
    Bytes bytes(sizeof wave);
    std::memcpy(bytes.data(), &wave, sizeof wave);
    EXPECT_EQ(bytes, (Bytes{1, 0, 2, 0, 0x40, 0x1F, 0, 0, 0, 0x7D, 0, 0, 4, 0, 16, 0, 0, 0}));
}

} // namespace
} // namespace vek::test
