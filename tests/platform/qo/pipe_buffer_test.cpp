#include "tests/support/signals.h"

#include <qo/util.h>

#include <gtest/gtest.h>

#include <random>

namespace vek::test {
namespace {

TEST(PipeBuffer, StaysAnAlignedQueueWhateverIsDoneToIt) {
    const auto pipe = qo::util::IPipeBuffer::New();
    Bytes model;
    std::mt19937 random(1);
    for (unsigned step = 0; step < 2000; ++step) {
        Bytes bytes = randomBytes(random() % 100, step);
        const size_t held = std::min(bytes.size(), model.size());
        switch (random() % 8) {
        case 0:
            pipe->resize(2 * bytes.size(), 0x80);
            model.resize(2 * bytes.size(), 0x80);
            break;
        case 1:
        case 2:
        case 3:
            ASSERT_EQ(pipe->read(bytes.data(), bytes.size()), held);
            ASSERT_TRUE(std::equal(model.begin(), model.begin() + held, bytes.begin()));
            model.erase(model.begin(), model.begin() + held);
            break;
        default:
            pipe->write(bytes.data(), bytes.size());
            model.insert(model.end(), bytes.begin(), bytes.end());
        }
        if (step % 5 == 0) {
            ASSERT_EQ(Bytes(pipe->data(), pipe->data() + pipe->size()), model);
            ASSERT_EQ(reinterpret_cast<uintptr_t>(pipe->data()) % alignof(int16_t), 0u);
        }
    }
}

} // namespace
} // namespace vek::test
