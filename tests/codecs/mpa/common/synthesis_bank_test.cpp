/*
 * Compares the polyphase synthesis with a slow model in double precision. The same input goes
 * through the filter slot by slot with a stride of 2, and through the block function in runs of
 * several slots. Both keep their history in one state buffer, which has to be initialised before
 * each pass.
 */
#include "codecs/mpa/common/polyphase_window.h"
#include "codecs/mpa/common/synthesis_bank.h"
#include "tests/support/signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <numbers>

namespace vek::test {
namespace {

/// The flow chart of ISO/IEC 11172-3 Figure A.2, step by step.
std::vector<double> synthesiseByDefinition(const std::vector<float>& subbands) {
    // Nothing is removed from the back. The highest index read is 64 * 15 + 32 + 31 = 1023, so
    // older values merely stay unused.
    std::deque<double> v(1024);
    std::vector<double> pcm(subbands.size());
    for (size_t slot = 0; slot < subbands.size(); slot += 32) {
        // Counting down leaves the value for i = 0 at the front, where the windowing below expects
        // it.
        for (int i = 63; i >= 0; --i) {
            v.push_front(0);
            for (int k = 0; k < 32; ++k)
                v[0] += std::cos((16 + i) * (2 * k + 1) * std::numbers::pi / 64) * subbands[slot + k];
        }
        // Odd i reads 32 values further on: i = 1 starts at v[96], i = 2 at v[128]. The division
        // undoes the integer scale of the window table.
        for (int j = 0; j < 32; ++j)
            for (int i = 0; i < 16; ++i)
                pcm[slot + j] += v[64 * i + 32 * (i % 2) + j] * mpa::kPolyphaseWindow[32 * i + j] / 65536;
    }
    return pcm;
}

std::vector<uint8_t> stateBuffer() {
    int32_t size = 0;
    mpaSynthesisStateSize(&size);
    return std::vector<uint8_t>(size + 1);
}

} // namespace

TEST(MpaSynthesis, FollowsTheDefinitionSlotBySlotAndInBlocks) {
    const Pcm input = noise(32 * 60, 3000);
    const std::vector<float> subbands(input.begin(), input.end());
    const auto expected = synthesiseByDefinition(subbands);

    auto buffer = stateBuffer();
    MpaSynthesisState* state = nullptr;
    ASSERT_EQ(mpaSynthesisStateInit(&state, &buffer[1]), DSP_STATUS_OK);
    std::vector<float> spaced(2 * subbands.size());
    for (size_t i = 0; i < subbands.size(); i += 32)
        ASSERT_EQ(mpaSynthesisFilter(&subbands[i], &spaced[2 * i], &buffer[1], 2), DSP_STATUS_OK);

    // Clears the history of the first pass; otherwise the blocks would start with its tail and
    // differ from both other results.
    mpaSynthesisStateInit(&state, &buffer[1]);
    std::vector<float> blocks(subbands.size());
    int first = 0;
    // The runs add up to the 60 slots of the input.
    for (const int slots : {12, 36, 3, 9}) {
        mpa::synthesise(*state, &subbands[first], slots, &blocks[first]);
        first += 32 * slots;
    }

    for (size_t i = 0; i < expected.size(); ++i) {
        ASSERT_NEAR(blocks[i], expected[i], 0.05) << i;
        // Exact equality: how the slots are grouped must not change even the rounding.
        ASSERT_EQ(spaced[2 * i], blocks[i]) << i;
    }
}

TEST(MpaSynthesis, RefusesBadArguments) {
    auto buffer = stateBuffer();
    std::array<float, 32> samples{};
    EXPECT_EQ(mpaSynthesisFilter(nullptr, samples.data(), buffer.data(), 3), DSP_STATUS_NULL_POINTER);
    // The stride is refused before the state is looked at. The buffer was not initialised, which
    // shows once the stride is valid.
    EXPECT_EQ(mpaSynthesisFilter(samples.data(), samples.data(), buffer.data(), 3), DSP_STATUS_BAD_ARGUMENT);
    EXPECT_EQ(mpaSynthesisFilter(samples.data(), samples.data(), buffer.data(), 1), DSP_STATUS_WRONG_KIND);
}

} // namespace vek::test
