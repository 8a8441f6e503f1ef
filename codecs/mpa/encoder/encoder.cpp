/*
 * Implements the encoder's public functions on a block of memory that the caller supplies.
 * `mpaEncoderInit` validates the settings and builds the state in the block, and `mpaEncodeFrame`
 * finds it there again and dispatches on the layer held in the variant. A null `pcm` asks for what
 * Layer III still has queued.
 */
#include "codecs/mpa/encoder/encoder.h"

#include "codecs/mpa/encoder/layer1_encoder.h"
#include "codecs/mpa/encoder/layer2_encoder.h"
#include "codecs/mpa/encoder/layer3_encoder.h"
#include "dsp/alignment.h"

#include <new>
#include <variant>

namespace vek {

using namespace mpa::encoder;

namespace {

/// At the first 32-byte boundary of the block. In Layers I and II the area of the psychoacoustic model follows it.
struct MpaEncoderState {
    MpaStreamSetup stream;
    InputChannels input;
    std::variant<Layer1Encoder, Layer2Encoder, Layer3Encoder> layer;
};

// The alignment has to be covered by what `alignUp` provides. As no destructor needs to run, the
// caller can simply release the block.
static_assert(alignof(MpaEncoderState) <= kRecordAlignment && std::is_trivially_destructible_v<MpaEncoderState>);

// Recomputes the aligned address on every call, so a block must not be moved to another address
// once it is initialised.
MpaEncoderState& stateIn(void* block) {
    return *std::launder(reinterpret_cast<MpaEncoderState*>(alignUp(block)));
}

void startStream(void* block, const MpaStreamSetup& stream) {
    auto* const state = new (alignUp(block)) MpaEncoderState{stream, {}, {}};
    auto* const psychoArea = reinterpret_cast<uint8_t*>(state + 1);
    if (stream.header.layer == 1)
        mpaL1EncoderInit(state->layer.emplace<Layer1Encoder>(), stream, psychoArea);
    else if (stream.header.layer == 2)
        mpaL2EncoderInit(state->layer.emplace<Layer2Encoder>(), stream, psychoArea);
    else
        mpaL3EncoderInit(state->layer.emplace<Layer3Encoder>(), stream);
}

// Only Layer III has a queue to empty. For the other layers a null `pcm` is simply a missing
// argument.
MpaStatus mpaEncoderFlush(MpaEncoderState& state, uint8_t* out, int32_t* outBytes) {
    auto* const layer3 = std::get_if<Layer3Encoder>(&state.layer);
    if (!layer3)
        return MPA_STATUS_NULL_ARGUMENT;
    *outBytes = layer3->queue.flush(out);
    return *outBytes > 0 ? MPA_STATUS_OK : MPA_STATUS_END_OF_STREAM;
}

} // namespace

MpaStatus mpaEncoderInit(int32_t sampleRate, void* block, int32_t channels, int32_t layer, int32_t kbitPerSecond,
                         int32_t vbr, MpaStereoMode stereoMode, int32_t* blockSize) {
    MpaStreamSetup stream;
    // Bad settings return before the block or `blockSize` is touched.
    if (const MpaStatus status = setUpStream({sampleRate, channels, layer, kbitPerSecond, vbr, stereoMode}, stream))
        return status;
    if (block)
        startStream(block, stream);
    // With a null block this call just reports the size. The extra `kRecordAlignment` bytes make
    // room for moving the state up to a boundary, whatever address the caller passes.
    if (blockSize)
        *blockSize =
            static_cast<int32_t>(kRecordAlignment + sizeof(MpaEncoderState) + (layer == 3 ? 0 : psychoAreaBytes()));
    return MPA_STATUS_OK;
}

const MpaStreamSetup& mpaEncoderStream(const void* block) {
    return stateIn(const_cast<void*>(block)).stream;
}

MpaStatus mpaEncodeFrame(uint8_t* out, const int16_t* pcm, int32_t* outBytes, void* block) {
    if (anyNull(out, outBytes, block))
        return MPA_STATUS_NULL_ARGUMENT;
    MpaEncoderState& state = stateIn(block);
    if (!pcm)
        return mpaEncoderFlush(state, out, outBytes);
    *outBytes =
        std::visit([&](auto& layer) { return encodeFrame(layer, state.stream, state.input, pcm, out); }, state.layer);
    return MPA_STATUS_OK;
}

// The shift turns coded samples into input samples: 1152 with a shift of 1 are 576.
MpaStatus mpaEncoderGetFrameSamples(int32_t upsamplingShift, int32_t* samples, int32_t id, int32_t layer) {
    if (!samples)
        return MPA_STATUS_NULL_ARGUMENT;
    *samples = MpaFrameHeader{.id = id, .layer = layer}.frameSamples() >> upsamplingShift;
    return MPA_STATUS_OK;
}

int32_t mpaEncoderDelay(const MpaStreamSetup& stream) {
    constexpr std::array kDelays{kLayer1Delay, kLayer2Delay, kLayer3Delay};
    // Divides by 2^shift and rounds up: a delay of 481 with a shift of 1 gives 240 + 1 = 241.
    return ((kDelays[stream.header.layer - 1] - 1) >> stream.upsamplingShift) + 1;
}

} // namespace vek
