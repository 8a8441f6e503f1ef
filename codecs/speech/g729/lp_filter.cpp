#include "codecs/speech/g729/lp_filter.h"

#include "codecs/speech/g729/vector_arithmetic.h"
#include "dsp/alignment.h"
#include "dsp/convolution.h"

namespace vek::g729 {
namespace {

constexpr size_t kMaxFilterLength = 640;

/// 1 / A(z), four samples at a time.
///
/// Sample by sample, each output has to wait for the one before. But a block of outputs is also a weighted sum of the
/// block's inputs and of the outputs before the block, and with those weights at hand its samples are independent.
template <int kTaps>
class BlockSynthesis {
public:
    explicit BlockSynthesis(const LpFilter& filter) {
        std::array<double, kTaps + kBlock> a{};
        std::copy_n(filter.a.begin(), kTaps + 1, a.begin());
        const double h1 = -a[1];
        const double h2 = -a[1] * h1 - a[2];
        const double h3 = -a[1] * h2 - a[2] * h1 - a[3];
        _fromInput = {F64x4{1, h1, h2, h3}, F64x4{0, 1, h1, h2}, F64x4{0, 0, 1, h1}, F64x4{0, 0, 0, 1}};
        // The output `age` samples back acts on the block like the inputs -a[age], -a[age + 1], ...
        for (int age = 1; age <= kTaps; ++age)
            _fromPast[age - 1] = -responseTo(&a[age]);
    }

    void run(Signal input, float* output, Signal memory) const {
        alignas(sizeof(F64x4)) std::array<double, roundUp(kTaps, kBlock) + kMaxFilterLength> outputs;
        double* next = outputs.data() + roundUp(kTaps, kBlock);
        std::fill_n(next - kTaps, kTaps, 0.0);
        std::copy(memory.begin(), memory.end(), next - memory.size());

        size_t done = 0;
        for (; done + kBlock <= input.size(); done += kBlock)
            storeVector(output + done, step(&input[done], next + done));
        if (const size_t rest = input.size() - done; rest > 0) {
            std::array<float, kBlock> block{};
            std::copy_n(&input[done], rest, block.begin());
            storeVector(block.data(), step(block.data(), next + done));
            std::copy_n(block.begin(), rest, output + done);
        }
    }

private:
    static constexpr size_t kBlock = 4;

    template <class Sample>
    F64x4 responseTo(const Sample* x) const {
        return (double{x[0]} * _fromInput[0] + double{x[1]} * _fromInput[1]) +
               (double{x[2]} * _fromInput[2] + double{x[3]} * _fromInput[3]);
    }

    F32x4 step(const float* input, double* next) const {
        F64x4 sum = responseTo(input);
#pragma GCC unroll 32
        for (int age = kTaps; age > 4; --age)
            sum += next[-age] * _fromPast[age - 1];
        // The block before is still on its way, so it comes last and in a tree.
        sum = (sum + (next[-4] * _fromPast[3] + next[-3] * _fromPast[2])) +
              (next[-2] * _fromPast[1] + next[-1] * _fromPast[0]);
        storeVector(next, sum);
        return __builtin_convertvector(sum, F32x4);
    }

    std::array<F64x4, kBlock> _fromInput;
    std::array<F64x4, kTaps> _fromPast;
};

} // namespace

LpFilter g729WeightLpc(const LpFilter& filter, float gamma) {
    LpFilter weighted = filter;
    float power = gamma;
    for (int i = 1; i <= filter.order; ++i, power *= gamma)
        weighted.a[i] *= power;
    return weighted;
}

Subframe residualOf(const LpFilter& filter, SubframeView signal) {
    Subframe residual;
    const auto convolve = [&](int32_t order) {
        fltConvolveF32(filter.a.data(), order + 1, signal.data(), order + kSubframeSamples, residual.data(),
                       kSubframeSamples, order);
    };
    withWidestVectors([&] { filter.order <= kOrder ? convolve(kOrder) : convolve(kBackwardOrder); });
    return residual;
}

DspStatus g729SynthesisFilter(const LpFilter& filter, Signal input, float* output, Signal memory) {
    if (filter.order < 1 || filter.order > kBackwardOrder || input.empty() || input.size() > kMaxFilterLength)
        return DSP_STATUS_BAD_SIZE;
    withWidestVectors([&] {
        if (filter.order <= kOrder)
            BlockSynthesis<kOrder>(filter).run(input, output, memory.last(filter.order));
        else
            BlockSynthesis<kBackwardOrder>(filter).run(input, output, memory.last(filter.order));
    });
    return DSP_STATUS_OK;
}

void synthesize(const LpFilter& filter, SubframeView input, SubframeSpan output, std::span<float> memory) {
    g729SynthesisFilter(filter, input, output.data(), memory);
    withWidestVectors([=] { limitLevel(output); });
    remember(memory, output);
}

Subframe impulseResponseOf(const LpFilter& filter) {
    Subframe response{};
    std::copy(filter.a.begin(), filter.a.end(), response.begin());
    return response;
}

} // namespace vek::g729
