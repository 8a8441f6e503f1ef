// Sizes, checks and the work block.
#include "tests/codecs/speech/g729/streams.h"
#include "tests/support/allocations.h"
#include "tests/support/narrow_vectors.h"

namespace vek::test {
namespace {

using namespace g729;

// Copies the state and then the whole work block, so that one comparison covers both. The caller
// gives the state's size, because it depends on the codec type.
template <class State>
Bytes snapshot(const OwnedState<State>& state, size_t stateBytes) {
    const auto* first = reinterpret_cast<const uint8_t*>(state.get());
    Bytes bytes(first, first + stateBytes);
    std::copy(state->scratch.base, state->scratch.end, std::back_inserter(bytes));
    return bytes;
}

TEST(G729EntryPoints, KnowFiveCodecTypes) {
    for (int32_t type = 0; type <= 4; ++type) {
        EXPECT_EQ(g729StateBytes(g729EncoderStateSize, type), 7380U);
        EXPECT_EQ(g729StateBytes(g729DecoderStateSize, type), type == 1 ? 3740U : 4880U);
    }
    // A value that no call here would report, so the check after the loop can tell that a refused
    // call left it alone.
    uint32_t size = 7;
    for (const int32_t type : {-1, 5}) {
        EXPECT_EQ(g729EncoderStateSize(type, &size), CODEC_STATUS_BAD_ARGUMENT);
        EXPECT_EQ(g729DecoderStateSize(type, &size), CODEC_STATUS_BAD_ARGUMENT);
        // The temporary lives until the end of the full expression, so its state is still there
        // during the call.
        EXPECT_EQ(g729EncoderInit(Encoder().get(), type), CODEC_STATUS_BAD_ARGUMENT);
        EXPECT_EQ(g729DecoderInit(Decoder().get(), type), CODEC_STATUS_BAD_ARGUMENT);
    }
    EXPECT_EQ(size, 7U);
    // The init calls have two faults, a null state and the unknown type 5, and the null pointer
    // must be reported first.
    for (const CodecStatus status : {g729EncoderStateSize(0, nullptr), g729DecoderStateSize(0, nullptr),
                                     g729EncoderInit(nullptr, 5), g729DecoderInit(nullptr, 5)})
        EXPECT_EQ(status, CODEC_STATUS_NULL_POINTER);
}

TEST(G729EntryPoints, EncoderRefusesBadCallsAndTouchesNothing) {
    Encoder encoder;
    G729EncoderState* state = encoder.get();
    const Bytes before = snapshot(encoder, 7380);
    const Pcm pcm = noise(kFrameSamples);
    CodedFrame frame;
    uint8_t* out = frame.bytes.data();
    int32_t type = 9;

    // Mode 4 is out of range as well, so this also shows that pointers are checked before the
    // mode.
    EXPECT_EQ(g729EncodeFrame(nullptr, state, out, 4, &type), CODEC_STATUS_NULL_POINTER);
    EXPECT_EQ(g729EncodeFrame(pcm.data(), nullptr, out, 0, &type), CODEC_STATUS_NULL_POINTER);
    EXPECT_EQ(g729EncodeFrame(pcm.data(), state, nullptr, 0, &type), CODEC_STATUS_NULL_POINTER);
    EXPECT_EQ(g729EncodeFrame(pcm.data(), state, out, 0, nullptr), CODEC_STATUS_NULL_POINTER);
    // Both header fields are now wrong, and the checks below find the order from that: a bad mode
    // is reported first, then the size, and the tag only once the size is right again.
    const CodecStateHeader header = std::exchange(state->header, {0, CodecStateTag::G729Decoder});
    for (const int32_t mode : {-1, 4})
        EXPECT_EQ(g729EncodeFrame(pcm.data(), state, out, mode, &type), CODEC_STATUS_BAD_ARGUMENT);
    EXPECT_EQ(g729EncodeFrame(pcm.data(), state, out, 0, &type), CODEC_STATUS_NOT_INITIALIZED);
    state->header.size = header.size;
    EXPECT_EQ(g729EncodeFrame(pcm.data(), state, out, 0, &type), CODEC_STATUS_BAD_ARGUMENT);
    // The header must be put back before the comparison, or the test's own change would count as a
    // difference.
    state->header = header;

    EXPECT_TRUE(snapshot(encoder, 7380) == before && frame == CodedFrame{} && type == 9);
}

TEST(G729EntryPoints, DecoderRefusesBadCallsAndTouchesNothing) {
    Decoder decoder(kG729ReducedCodec);
    G729DecoderState* state = decoder.get();
    const Bytes before = snapshot(decoder, 3740);
    // The reduced decoder has no backward LPC, so this frame is refused although its type is in
    // range.
    const CodedFrame backward = randomStream(G729_FRAME_11K8, 1, 1, LpcMode::Backward).front();
    const uint8_t* frame = backward.bytes.data();
    Pcm pcm(kFrameSamples, 9);

    // Even an erasure needs a frame pointer.
    EXPECT_EQ(g729DecodeFrame(nullptr, state, G729_FRAME_ERASED, pcm.data()), CODEC_STATUS_NULL_POINTER);
    EXPECT_EQ(g729DecodeFrame(frame, nullptr, G729_FRAME_8K, pcm.data()), CODEC_STATUS_NULL_POINTER);
    EXPECT_EQ(g729DecodeFrame(frame, state, G729_FRAME_8K, nullptr), CODEC_STATUS_NULL_POINTER);
    for (const int32_t type : {-2, 5, int32_t{backward.type}})
        EXPECT_EQ(g729DecodeFrame(frame, state, type, pcm.data()), CODEC_STATUS_BAD_ARGUMENT);
    const CodecStateHeader header = std::exchange(state->header, {0x80000000, CodecStateTag::G729Encoder});
    // The type 5 is bad too, yet the size is reported. The decoder checks its header size before
    // the type, whereas the encoder checks the mode before the size.
    EXPECT_EQ(g729DecodeFrame(frame, state, 5, pcm.data()), CODEC_STATUS_NOT_INITIALIZED);
    state->header.size = header.size;
    EXPECT_EQ(g729DecodeFrame(frame, state, G729_FRAME_8K, pcm.data()), CODEC_STATUS_BAD_ARGUMENT);
    state->header = header;

    EXPECT_TRUE(snapshot(decoder, 3740) == before && pcm == Pcm(kFrameSamples, 9));
}

TEST(G729EntryPoints, InitRestartsTheStreamAndKeepsTheWorkBlock) {
    const Pcm input = noise(20 * kFrameSamples, 5000);
    Encoder encoder;
    Decoder decoder;
    const Stream stream = encoder.encode(input, G729_MODE_11K8);
    const Pcm output = decoder.decode(stream);

    uint8_t* block = decoder->scratch.base;
    // Init has to work out both pointers again from the base, which is the one field of the work
    // block that it takes over.
    decoder->scratch.top = decoder->scratch.end = nullptr;
    g729EncoderInit(encoder.get(), kG729FullCodec);
    g729DecoderInit(decoder.get(), kG729FullCodec);
    // The same input must give the same frames and samples as the first run, although both states
    // and both work blocks have been used since.
    EXPECT_TRUE(encoder.encode(input, G729_MODE_11K8) == stream && decoder.decode(stream) == output);
    EXPECT_TRUE(decoder->scratch.top == block && decoder->scratch.end == block + 14376);
}

/// A call through every mode, with silences and losses. `disturb` gets both work blocks before each frame.
template <class Disturb>
std::pair<Stream, Pcm> runCall(const Disturb& disturb) {
    const Pcm input = chordsWithPauses(400);
    Stream stream(input.size() / kFrameSamples);
    Pcm output(input.size());
    Encoder encoder(true);
    Decoder decoder;
    // The count is taken after the buffers and states exist, so just the frame functions and the
    // callback can add to it.
    const size_t allocationsBefore = allocationCount();
    for (size_t i = 0; i < stream.size(); ++i) {
        disturb(encoder->scratch);
        disturb(decoder->scratch);
        int32_t type = 0;
        // The mode is i % 40, capped at 11.8 kbit/s. The first frames of each 40 step through the
        // lower modes and the rest stay at the highest, which gives backward LPC a chance to
        // start.
        g729EncodeFrame(&input[i * kFrameSamples], encoder.get(), stream[i].bytes.data(),
                        std::min<int32_t>(i % 40, G729_MODE_11K8), &type);
        // Every thirteenth frame is lost, beginning with frame 0, so the decoder also meets an
        // erasure before it has decoded anything.
        g729DecodeFrame(stream[i].bytes.data(), decoder.get(), i % 13 == 0 ? G729_FRAME_ERASED : type,
                        &output[i * kFrameSamples]);
        // Each frame must hand back all that it took from the work block, or the next one would
        // start with less room.
        EXPECT_TRUE(encoder->scratch.top == encoder->scratch.base && decoder->scratch.top == decoder->scratch.base);
    }
    EXPECT_EQ(allocationCount(), allocationsBefore);
    return {stream, output};
}

TEST(G729EntryPoints, AllocateNothingAndDependOnNeitherTheWorkBlockNorTheProcessor) {
    const auto leaveAlone = [](const CodecScratch&) {};
    const auto expected = runCall(leaveAlone);
    // The block is filled before every frame. Four bytes of 0xFF read as a float are not a number,
    // so a value kept there between frames, or read before it is written, would spoil the result.
    EXPECT_TRUE(runCall([](const CodecScratch& block) { std::fill(block.base, block.end, 0xFF); }) == expected);
    // The object needs a name, since a temporary would be gone before the last run.
    const NarrowVectors narrow;
    EXPECT_TRUE(runCall(leaveAlone) == expected);
}

} // namespace
} // namespace vek::test
