#include <vek/array.h>

#include <gtest/gtest.h>

#include <functional>

namespace vek::test {
namespace {

using Array = TArray<int>;

std::vector<int> contents(const Array& array) {
    return {array.begin(), array.end()};
}

TEST(Array, AChangeReachesNoOtherCopy) {
    const std::pair<std::function<void(Array&)>, std::vector<int>> changes[] = {
        {[](Array& a) { a(1) = 9; }, {1, 9, 3}},
        {[](Array& a) { a.clear(); }, {}},
        {[](Array& a) { a.resize(5, a[0]); }, {1, 2, 3, 1, 1}},
        {[](Array& a) { a.resize(2, 0); }, {1, 2}},
        {[](Array& a) { a.append(a[1]); }, {1, 2, 3, 2}},
        {[](Array& a) { a.append(a); }, {1, 2, 3, 1, 2, 3}},
        {[](Array& a) { a.insert(1, a); }, {1, 1, 2, 3, 2, 3}},
        {[](Array& a) { a.insert(0, 7); }, {7, 1, 2, 3}},
        {[](Array& a) { a.erase(1); }, {1, 3}},
    };
    for (const auto& [change, expected] : changes) {
        Array first{1, 2, 3};
        Array second = first;
        change(second);
        EXPECT_EQ(contents(second), expected);
        EXPECT_EQ(contents(first), (std::vector{1, 2, 3}));

        change(first); // now held alone
        EXPECT_EQ(contents(first), expected);
    }
}

TEST(Array, ReadingCopiesNothing) {
    const Array first{1, 2, 3};
    Array second = first;
    EXPECT_EQ(&second[0], &first[0]);
}

} // namespace
} // namespace vek::test
