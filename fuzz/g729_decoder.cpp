// Gives a stream of frames to the full or the reduced G.729 decoder, whose memories must stay finite.
//
// The first byte chooses the decoder. A record is one byte and then a frame: its low three bits are the type plus one,
// and the two above them say how often the frame is repeated, which lets a short input build up a high level.
#include "codecs/speech/g729/decoder.h"
#include "codecs/speech/owned_state.h"

#include <cmath>
#include <cstdlib>
#include <vector>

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

void decode(std::span<const uint8_t> records, int32_t codecType) {
    constexpr int kMostFrames = 40;
    const OwnedState<G729DecoderState> state(g729StateBytes(g729DecoderStateSize, codecType), kG729WorkBlockBytes);
    g729DecoderInit(state.get(), codecType);
    for (int frames = 0; frames < kMostFrames && !records.empty();) {
        const int32_t type = (records[0] & 7) % 6 - 1;
        const size_t bytes = g729FrameBytes(type);
        if (bytes >= records.size())
            break;
        std::vector<uint8_t> frame(std::max<size_t>(bytes, 1));
        std::copy_n(records.begin() + 1, bytes, frame.begin());
        for (int left = std::array{1, 2, 8, 32}[records[0] >> 3 & 3]; left > 0; --left, ++frames) {
            std::array<int16_t, g729::kFrameSamples> pcm;
            g729DecodeFrame(frame.data(), state.get(), type, pcm.data());
        }
        records = records.subspan(1 + bytes);
    }
    if (!isSound(*state.get()))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 0)
        decode({data + 1, size - 1}, data[0] % 4 == 0 ? kG729ReducedCodec : kG729FullCodec);
    return 0;
}
