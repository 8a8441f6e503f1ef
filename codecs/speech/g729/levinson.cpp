/*
 * Builds the predictor one order at a time, deriving a reflection coefficient from the remaining
 * error and folding it into the filter. A coefficient too close to 1 in size stops the recursion,
 * and the wrapper then falls back on the last stable result.
 */
#include "codecs/speech/g729/levinson.h"

#include <algorithm>
#include <cmath>

namespace vek::g729 {
namespace {

constexpr float kLargestReflection = 0.999451F;
constexpr float kFallbackError = 0.001F;

} // namespace

DspStatus g729LevinsonDurbin(Signal autocorrelation, LpSolution& solution) {
    const auto order = static_cast<int32_t>(autocorrelation.size()) - 1;
    if (order < 1 || order > kBackwardOrder)
        return DSP_STATUS_BAD_SIZE;

    const float* r = autocorrelation.data();
    const float first = -r[1] / r[0];
    solution = {.filter = {{1, first}, order}, .reflection = {first}, .error = kFallbackError};
    auto& a = solution.filter.a;
    float error = r[0] + r[1] * first;

    for (int i = 2; i <= order; ++i) {
        double sum = 0;
        for (int j = 0; j < i; ++j)
            sum += double{r[i - j]} * a[j];
        const auto mismatch = static_cast<float>(sum);
        // With almost no error left, the substituted 1 exceeds the limit below and so ends the
        // recursion.
        const float reflection = std::abs(error) < kSmallestNormal ? 1 : -mismatch / error;
        solution.reflection[i - 1] = reflection;
        if (std::abs(reflection) > kLargestReflection)
            return kUnstableFilter;

        for (int j = 1; j <= i / 2; ++j) {
            // Both are read before either is written, since each update needs the other's old
            // value.
            const float low = a[j];
            const float high = a[i - j];
            a[j] = low + reflection * high;
            a[i - j] = high + reflection * low;
        }
        a[i] = reflection;
        // Equals scaling by 1 minus the squared reflection: an error of 8 and a mismatch of -4
        // give a reflection of 0.5 and a new error of 6.
        error += reflection * mismatch;
        if (error <= 0)
            error = kFallbackError;
    }
    solution.error = error;
    return DSP_STATUS_OK;
}

LpSolution solveOrRepeat(Signal autocorrelation, LpFilter& lastFilter, std::array<float, 2>& lastReflection) {
    LpSolution solution{};
    if (g729LevinsonDurbin(autocorrelation, solution) == kUnstableFilter) {
        // Only the taps and the first two reflections are replaced; the order stays that of this
        // call.
        solution.filter.a = lastFilter.a;
        std::copy(lastReflection.begin(), lastReflection.end(), solution.reflection.begin());
    } else {
        lastFilter = solution.filter;
        std::copy_n(solution.reflection.begin(), lastReflection.size(), lastReflection.begin());
    }
    return solution;
}

} // namespace vek::g729
