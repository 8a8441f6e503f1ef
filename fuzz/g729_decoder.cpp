// Gives a stream of frames to the full or the reduced G.729 decoder, whose memories must stay finite.
//
// The first byte chooses the decoder. A record is one byte and then a frame: its low three bits are the type plus one,
// and the two above them say how often the frame is repeated, which lets a short input build up a high level.
#include "codecs/speech/g729/decoder.h"
#include "tests/support/records.h"

#include <qo/base.h>

#include <cmath>

namespace {

using namespace vek;

bool isFinite(std::span<const float> values) {
    return std::all_of(values.begin(), values.end(), [](float value) { return std::isfinite(value); });
}

bool isSound(G729DecoderState& state) {
    std::array<float, 1> nextOutput{};
    state.highPass.filter(nextOutput);
    return isFinite(nextOutput) && isFinite(state.excitation) && isFinite(state.backwardAnalysis.backwardLpcMemory) &&
           isFinite(state.previousFilter.a) && isFinite(state.pastQuantizedEnergies) &&
           state.scratch.top == state.scratch.base;
}

int32_t typeOf(uint8_t first) {
    return (first & 7) % 6 - 1;
}

size_t recordBytes(uint8_t first) {
    return 1 + g729FrameBytes(typeOf(first));
}

void decode(std::span<const uint8_t> stream, int32_t codecType) {
    constexpr int kMostFrames = 40;
    const auto state = makeG729DecoderState(codecType);
    int frames = 0;
    for (const test::Bytes& record : test::cutRecords(stream, recordBytes, kMostFrames)) {
        for (int left = std::array{1, 2, 8, 32}[record[0] >> 3 & 3]; left > 0; --left, ++frames) {
            std::array<int16_t, g729::kFrameSamples> pcm;
            g729DecodeFrame(record.data() + 1, state.get(), typeOf(record[0]), pcm.data());
        }
        if (frames >= kMostFrames)
            break;
    }
    QO_ASSERT(isSound(*state));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 0)
        decode({data + 1, size - 1}, data[0] % 4 == 0 ? kG729ReducedCodec : kG729FullCodec);
    return 0;
}
