/*
 * Sets the flag once, during static initialisation, from the features that the processor reports.
 */
#include "dsp/simd.h"

namespace vek {
namespace {

bool processorHasWideVectors() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2");
}

} // namespace

bool wideVectorsEnabled = processorHasWideVectors();

} // namespace vek
