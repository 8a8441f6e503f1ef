/*
 * Compares the inverse MDCT with a direct evaluation of its cosine sum, going through sizes,
 * tables and transform in that order. It turns length / 2 lines into length samples, without any
 * overlap between blocks.
 */
#include "codecs/mpa/common/inverse_mdct.h"
#include "tests/support/signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace vek::test {

TEST(MpaImdct, FollowsTheDefinition) {
    for (const int length : {12, 36, 32, 256}) {
        int32_t tablesSize = 0, initSize = 0, workSize = 0;
        ASSERT_EQ(mpaImdctSizes(length, &tablesSize, &initSize, &workSize), DSP_STATUS_OK);
        // The spare byte keeps init.data() from being null when the reported size is 0.
        Bytes record(tablesSize), init(1 + initSize), work(workSize);
        DspMdctTables* tables = nullptr;
        ASSERT_EQ(mpaImdctTablesInit(&tables, length, record.data(), init.data()), DSP_STATUS_OK);

        const Pcm values = noise(length / 2, 1000);
        const std::vector<float> lines(values.begin(), values.end());
        std::vector<float> samples(length);
        ASSERT_EQ(mpaImdct(lines.data(), samples.data(), tables, work.data()), DSP_STATUS_OK);
        for (int n = 0; n < length; ++n) {
            double sum = 0;
            for (int k = 0; k < length / 2; ++k)
                sum += lines[k] * std::cos(std::numbers::pi / (2 * length) * (2 * n + 1 + 0.5 * length) * (2 * k + 1));
            // The inverse carries the factor 1 / length; the forward transform has none.
            ASSERT_NEAR(samples[n], 2 * sum / length, 1e-3) << length << ", " << n;
        }
    }
}

} // namespace vek::test
