// Encodes any PCM with any parameters, in buffers of the exact size, and checks that every frame comes out and decodes.
#include "tests/codecs/mpa/encoder/test_encoder.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>

namespace {

using namespace vek;

/// Enough of the shortest frames to fill the reservoir, and few enough of the longest to keep a run quick.
constexpr size_t kMaxSamples = 16384;

/// Nearly always one of the values that make sense.
int32_t pick(FuzzedDataProvider& input, std::initializer_list<int32_t> usual) {
    const auto choice = input.ConsumeIntegral<uint8_t>();
    return choice == UINT8_MAX ? input.ConsumeIntegral<int32_t>() : std::data(usual)[choice % usual.size()];
}

MpaEncoderParameters anyParameters(FuzzedDataProvider& input) {
    return {.sampleRate = pick(input, {8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000}),
            .channels = pick(input, {1, 2, 3, 4, 5, 6}),
            .layer = pick(input, {1, 2, 3}),
            .kbitPerSecond = pick(input, {8,   16,  24,  32,  40,  48,  56,  64,  80,  96,  112, 128,
                                          144, 160, 176, 192, 224, 256, 288, 320, 352, 384, 416, 448}),
            .vbr = pick(input, {0, 1}),
            .stereoMode = static_cast<MpaStereoMode>(pick(input, {0, 1, 2, 3}))};
}

/// A few bytes give frames of signal: each stretch repeats a short pattern, with noise on top, at some level.
test::Pcm anySignal(FuzzedDataProvider& input, size_t frameSamples) {
    test::Pcm pcm;
    uint32_t random = 1;
    while (input.remaining_bytes() > 0 && pcm.size() < kMaxSamples) {
        const size_t length = frameSamples * input.ConsumeIntegral<uint8_t>() / 32 + 1;
        const int quieter = input.ConsumeIntegralInRange(0, 16), noiseBits = input.ConsumeIntegralInRange(0, 16);
        const size_t hold = input.ConsumeIntegralInRange(1, 64);
        test::Pcm pattern(input.ConsumeIntegralInRange(1, 12));
        for (int16_t& sample : pattern)
            sample = input.ConsumeIntegral<int16_t>();

        for (size_t i = 0; i < length; ++i) {
            random = random * 1664525 + 1013904223;
            const auto sample =
                static_cast<int16_t>(pattern[i / hold % pattern.size()] ^ random >> 16 >> (16 - noiseBits));
            pcm.push_back(static_cast<int16_t>(sample / (1 << quieter)));
        }
    }
    pcm.resize(std::max<size_t>(std::min(pcm.size(), kMaxSamples) / frameSamples + 1, 2) * frameSamples);
    return pcm;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    const MpaEncoderParameters parameters = anyParameters(input);
    if (test::initEncoder(parameters, nullptr, nullptr) != MPA_STATUS_OK)
        return 0;

    test::TestEncoder encoder(parameters);
    const size_t frameSamples = encoder.stream().frameSamples * parameters.channels;
    const test::Pcm pcm = anySignal(input, frameSamples);
    const test::Bytes stream = encoder.encode(pcm);

    test::TestDecoder decoder;
    const auto frames = test::framesOf(stream);
    const MpaStatus expected = parameters.channels > 2 ? MPA_STATUS_TOO_MANY_SAMPLES : MPA_STATUS_OK;
    std::span<const uint8_t> rest = stream;
    for (const test::EncodedFrame& frame : frames) {
        const auto call = decoder.decodeFrame(rest);
        if (call.status != expected || call.used != std::ssize(frame.bytes))
            std::abort();
        rest = rest.subspan(call.used);
    }
    if (frames.size() != pcm.size() / frameSamples)
        std::abort();
    return 0;
}
