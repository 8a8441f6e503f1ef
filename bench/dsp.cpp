// The primitives, in the sizes that the codecs use. Each benchmark's name is its row in the table.
#include "dsp/convolution.h"
#include "dsp/fft/correlation.h"
#include "dsp/fft/fft.h"
#include "dsp/vector_float.h"
#include "dsp/vector_integer.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace vek;

// Elements in each array. It must stay at or above the longest reach of a benchmark, such as the
// 1024 inputs of the larger FFT.
constexpr size_t kRoom = 2048;

template <class Element>
struct Vectors {
    Vectors() {
        // Both inputs get the same repeatable values from 0 to 999, which `int16_t` can hold too:
        // 0, 919, 838 and so on.
        for (size_t i = 0; i < kRoom; ++i)
            first[i] = second[i] = static_cast<Element>(i * 7919 % 1000);
    }

    alignas(64) std::array<Element, kRoom> first;
    alignas(64) std::array<Element, kRoom> second;
    alignas(64) std::array<Element, kRoom> out{};
};

/// Times `work(first, second, out)`.
template <class Element, class Work>
void add(const char* name, const Work& work) {
    // `work` is captured by copy, because the benchmark runs from `main` after `add` has returned.
    benchmark::RegisterBenchmark(name, [work](benchmark::State& state) {
        // Filled before the loop, so that the setup is not timed.
        Vectors<Element> vectors;
        for (auto _ : state) {
            // Letting the address escape makes the compiler assume that the arrays may change, so
            // it cannot move the work out of the loop. The outer call keeps the result alive.
            benchmark::DoNotOptimize(&vectors);
            benchmark::DoNotOptimize(withWidestVectors(
                [&] { return work(vectors.first.data(), vectors.second.data(), vectors.out.data()); }));
        }
    });
}

void addFft(const char* name, int order) {
    DspFftTables* created = nullptr;
    xfmFftRealCreateF32(&created, order, DSP_FFT_FLAG_NO_SCALING, 0);
    // The copies of the lambda share the tables, and the last one to go frees them.
    const std::shared_ptr<DspFftTables> tables(created, xfmFftRealFreeF32);
    add<float>(name,
               [tables](auto src, auto, auto dst) { return xfmFftForwardRealF32(src, dst, tables.get(), nullptr); });
}

} // namespace

int main(int argc, char** argv) {
    addFft("real FFT of 256", 8);
    addFft("real FFT of 1024", 10);
    add<float>("dot product of 40 floats", [](auto a, auto b, auto out) { return vecDotProductF32(a, b, 40, out); });
    add<float>("the same in any order", [](auto a, auto b, auto) { return sumOfProducts(a, b, 40); });
    add<int16_t>("dot product of 120 integers", [](auto a, auto b, auto) { return sumOfProducts(a, b, 120); });
    add<float>("convolution of 40 with 11 taps",
               [](auto taps, auto src, auto dst) { return fltConvolveF32(taps, 11, src + 10, 50, dst, 40, 10); });
    add<float>("convolution of 40 with 40 taps",
               [](auto taps, auto src, auto dst) { return fltConvolveF32(taps, 40, src, 40, dst, 40, 0); });
    add<float>("11 autocorrelations of 240",
               [](auto src, auto, auto dst) { return fltAutoCorrelateF32(src, 240, dst, 11); });

    // Registration comes first, since only benchmarks registered by the time of the run are found.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
}
