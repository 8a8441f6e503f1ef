/*
 * Drives the level meter through its polling protocol: a call of level() asks for a measurement,
 * the next block supplies it, and the following poll reads it.
 */
#include "tests/support/signals.h"

#include <vek/dsp.h>

#include <gtest/gtest.h>

namespace vek::test {
namespace {

unsigned measure(dsp::ISignalLevel& meter, const Bytes& block) {
    // Asks for the measurement; a block that no poll has asked for is passed over.
    meter.level();
    meter.process(block.data(), block.size());
    return meter.level();
}

TEST(SignalLevel, MeasuresThePeakOfEverySecondSample) {
    struct Case {
        unsigned bits;
        Bytes block;
        unsigned level;
    };
    // Samples at odd positions are skipped, so two peaks there still give 0. A sample size of 24
    // bits also reads as 0.
    for (const Case& with : {Case{16, toBytes(Pcm{0, 0, 32767}), 99}, Case{16, toBytes(Pcm{-32768}), 100},
                             Case{16, toBytes(Pcm{0, 32767, 0, 32767}), 0}, Case{16, toBytes(Pcm{3641}), 30},
                             Case{8, {0x80, 0xFF}, 2}, Case{8, {0x7F, 0, 0xFF}, 100}, Case{24, {1, 2, 127}, 0}})
        EXPECT_EQ(measure(*dsp::ISignalLevel::New(with.bits), with.block), with.level);
}

TEST(SignalLevel, JumpsUpAndFallsByHalvesOncePerPoll) {
    const Bytes loud = toBytes(Pcm{19400});
    const Bytes quiet = toBytes(Pcm{2200});
    const auto meter = dsp::ISignalLevel::New(16);
    meter->process(loud.data(), 2);
    EXPECT_EQ(meter->level(), 0U);

    EXPECT_EQ(measure(*meter, loud), 80U);
    // One byte is no whole sample, so the level holds.
    EXPECT_EQ(measure(*meter, {0}), 80U);
    // The quiet block alone is worth 20, and (80 + 20) / 2 = 50.
    EXPECT_EQ(measure(*meter, quiet), 50U);
    meter->process(quiet.data(), 2);
    // The quiet block has already answered the last poll, so this one is ignored: (50 + 20) / 2 =
    // 35.
    meter->process(loud.data(), 2);
    EXPECT_EQ(meter->level(), 35U);

    // Besides the level, this drops the request left by the poll above.
    meter->reset();
    meter->process(loud.data(), 2);
    EXPECT_EQ(meter->level(), 0U);
}

} // namespace
} // namespace vek::test
