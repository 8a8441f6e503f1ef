/*
 * Checks the analysis filter bank against a direct sum, and the conversion between interleaved and
 * separate channels. The same noise goes through the filter one slot at a time and in blocks, and
 * both results have to agree. The other tests cover refused arguments, the order in which they are
 * checked, and misaligned input.
 */
#include "codecs/mpa/common/analysis_bank.h"
#include "codecs/mpa/common/interleaving.h"
#include "codecs/mpa/common/polyphase_window.h"
#include "tests/support/signals.h"

#include <gmock/gmock.h>

#include <cmath>
#include <cstring>
#include <numbers>

namespace vek::test {
namespace {

using testing::ElementsAre;

/// ISO/IEC 11172-3 clause C.1.3 as one sum.
double analyseByDefinition(const std::vector<float>& pcm, int slot, int subband) {
    double sum = 0;
    // `newest` is the last sample of the slot and `age` counts back from it. Samples before the
    // start count as silence: slot 0 sums 32 products, and slot 15 is the first to sum all 512.
    for (int age = 0, newest = 32 * slot + 31; age < 512 && age <= newest; ++age)
        sum += std::cos((2 * subband + 1) * (age % 64 - 16) * std::numbers::pi / 64) * mpa::kPolyphaseWindow[age] *
               pcm[newest - age];
    return sum / (1 << 21) / 32768;
}

std::vector<uint8_t> stateBuffer() {
    int32_t size = 0;
    mpaSynthesisStateSize(&size);
    // The spare byte lets a test place the state at `&buffer[1]`, an odd address.
    return std::vector<uint8_t>(size + 1);
}

} // namespace

TEST(MpaAnalysis, FollowsTheDefinitionSlotBySlotAndInBlocks) {
    constexpr int kSlots = 60;
    // The second channel is different noise, so a filter that ignored the step of 2 would give
    // wrong results.
    const Pcm left = noise(32 * kSlots), both = interleave({left, noise(left.size(), 32767, 2)});
    const std::vector<float> pcm(left.begin(), left.end()), spaced(both.begin(), both.end());

    auto buffer = stateBuffer();
    MpaAnalysisState* state = nullptr;
    ASSERT_EQ(mpaAnalysisStateInit(&state, &buffer[1]), DSP_STATUS_OK);
    std::vector<float> singly(pcm.size());
    for (size_t i = 0; i < pcm.size(); i += 32)
        ASSERT_EQ(mpaAnalysisFilter(&spaced[2 * i], &singly[i], &buffer[1], 2), DSP_STATUS_OK);

    // Clears the history of the first pass, so that both start from silence.
    mpaAnalysisStateInit(&state, &buffer[1]);
    std::vector<float> blocks(pcm.size());
    int first = 0;
    // The blocks add up to the 60 slots, and `first` moves through 384, 1536, 1632 and 1920.
    for (const int slots : {12, 36, 3, 9}) {
        mpa::analyse(*state, &pcm[first], slots, &blocks[first]);
        first += 32 * slots;
    }

    for (int i = 0; i < 32 * kSlots; ++i) {
        // Each slot yields 32 subbands in a row: index 70 is subband 6 of slot 2. The direct sum
        // is in double precision and needs a tolerance, while the two ways of filtering must match
        // exactly.
        ASSERT_NEAR(blocks[i], analyseByDefinition(pcm, i / 32, i % 32), 2e-6) << i;
        ASSERT_EQ(singly[i], blocks[i]) << i;
    }
}

TEST(MpaAnalysis, RefusesBadArguments) {
    auto buffer = stateBuffer();
    std::array<float, 32> samples{};
    // Each call mends the fault reported by the one before. The last has a valid step, but its
    // state was never initialised.
    EXPECT_EQ(mpaAnalysisFilter(nullptr, samples.data(), buffer.data(), 0), DSP_STATUS_NULL_POINTER);
    EXPECT_EQ(mpaAnalysisFilter(samples.data(), samples.data(), buffer.data(), 0), DSP_STATUS_BAD_ARGUMENT);
    EXPECT_EQ(mpaAnalysisFilter(samples.data(), samples.data(), buffer.data(), 1), DSP_STATUS_WRONG_KIND);
}

TEST(MpaInterleaving, SplitsChannelsFromAnyAddress) {
    alignas(16) const std::array<int16_t, 6> samples{1, 2, 3, 4, 5, 6};
    alignas(16) std::array<uint8_t, 1 + sizeof samples> shifted{};
    std::memcpy(&shifted[1], samples.data(), sizeof samples);

    for (const auto* src : {samples.data(), reinterpret_cast<const int16_t*>(&shifted[1])}) {
        alignas(16) std::array<int16_t, 3> left{}, right{};
        const std::array dst{left.data(), right.data()};
        // A misaligned source earns a warning, yet the samples must still be split correctly.
        EXPECT_EQ(mpaDeinterleaveI16(src, 2, 3, dst.data()),
                  src == samples.data() ? DSP_STATUS_OK : DSP_STATUS_WARN_MISALIGNED);
        EXPECT_THAT(left, ElementsAre(1, 3, 5));
        EXPECT_THAT(right, ElementsAre(2, 4, 6));
    }
}

TEST(MpaInterleaving, JoinsChannelsOnlyAfterCheckingThemAll) {
    alignas(16) const std::array<float, 2> first{1, 4}, second{2, 5}, third{3, 6};
    alignas(16) std::array<float, 6> dst{};
    const std::array<const float*, 4> src{first.data(), second.data(), third.data(), nullptr};
    EXPECT_EQ(mpaInterleaveF32(src.data(), 0, 0, dst.data()), DSP_STATUS_BAD_CHANNEL_COUNT);
    // The null fourth channel goes unreported while the size is 0, so the size is checked first.
    EXPECT_EQ(mpaInterleaveF32(src.data(), 4, 0, dst.data()), DSP_STATUS_BAD_SIZE);
    EXPECT_EQ(mpaInterleaveF32(src.data(), 4, 1, dst.data()), DSP_STATUS_NULL_POINTER);
    // Three channels were valid in the last call, but nothing may be written before the fourth is
    // checked.
    EXPECT_THAT(dst, testing::Each(0));
    EXPECT_EQ(mpaInterleaveF32(src.data(), 3, 2, dst.data()), DSP_STATUS_OK);
    EXPECT_THAT(dst, ElementsAre(1, 2, 3, 4, 5, 6));
}

} // namespace vek::test
