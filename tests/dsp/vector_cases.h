#pragma once

#include "dsp/status.h"
#include "tests/dsp/float_signals.h"

#include <functional>

namespace vek::test {

/// One row of a table of element-wise results. `operation(x, len)` works in place.
template <class Element>
struct VectorCase {
    const char* what;
    std::function<DspStatus(Element*, int32_t)> operation;
    std::vector<Element> input;
    std::vector<Element> expected;
    DspStatus status = DSP_STATUS_OK;
};

/// Each input is repeated until it reaches both the body and the tail of a vectorised loop.
template <class Element>
void expectCases(const std::vector<VectorCase<Element>>& cases) {
    const auto repeat = [](const std::vector<Element>& values) {
        std::vector<Element> repeated;
        for (int i = 0; i < 37; ++i)
            repeated.insert(repeated.end(), values.begin(), values.end());
        return repeated;
    };
    const auto comparable = [](const std::vector<Element>& values) {
        if constexpr (std::is_same_v<Element, float>)
            return bitsOf(values);
        else
            return values;
    };
    for (const VectorCase<Element>& c : cases) {
        SCOPED_TRACE(c.what);
        const auto result = onBothInstructionSets([&] {
            std::vector<Element> data = repeat(c.input);
            EXPECT_EQ(c.operation(data.data(), static_cast<int32_t>(data.size())), c.status);
            return comparable(data);
        });
        EXPECT_EQ(result, comparable(repeat(c.expected)));
    }
}

/// The operation of a `VectorCase`, in terms of `x` and `n`. It is compiled for both instruction sets.
#define IN_PLACE(call) #call, [](auto* x, int32_t n) { return withWidestVectors([=] { return call; }); }

/// The second operand of a case, at the length of any.
template <class Element>
const Element* all(Element value) {
    static std::array<Element, 512> values;
    values.fill(value);
    return values.data();
}

} // namespace vek::test
