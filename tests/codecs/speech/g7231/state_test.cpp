/*
 * Runs one set of checks on both the G.723.1 encoder and decoder states, then checks the pair for
 * heap use. Two adapters give the directions a common init and frame call, so each typed test is
 * written once. The fixture inits a state over garbage, and a test then breaks a header field,
 * passes a null pointer or inits again, and compares the status and whatever the call could have
 * written. The last test runs a short call through speech, pause and erasures while counting
 * allocations.
 */
#include "tests/codecs/speech/g7231/streams.h"
#include "tests/support/allocations.h"

#include <cstring>

namespace vek::test {
namespace {

struct Encoding {
    using State = G7231EncoderState;
    static constexpr CodecStateHeader kHeader = {1988, CodecStateTag{0xECD723}};

    static CodecStatus init(G7231EncoderState* state) { return g7231EncoderInit(state); }
    static CodecStatus code(G7231EncoderState* state, int16_t* pcm, uint8_t* frame) {
        return g7231EncodeFrame(state, pcm, frame);
    }
};

// Here pcm is the output and frame the input, the reverse of Encoding. The 0 passed to the frame
// function says that the frame is not erased.
struct Decoding {
    using State = G7231DecoderState;
    static constexpr CodecStateHeader kHeader = {456, CodecStateTag{0xDEC723}};

    static CodecStatus init(G7231DecoderState* state) { return g7231DecoderInit(state); }
    static CodecStatus code(G7231DecoderState* state, int16_t* pcm, uint8_t* frame) {
        return g7231DecodeFrame(pcm, 0, state, frame);
    }
};

/// The state held garbage before its init, and its work block is misaligned.
template <class Direction>
class G7231State : public testing::Test {
protected:
    G7231State() {
        std::memset(&state, 0xA5, sizeof state);
        // Init keeps the base that it finds, so this has to come before it. The block is one byte
        // longer than needed, so a full work block still fits behind the skipped first byte.
        state.scratch.base = &block[1];
        Direction::init(&state);
    }

    CodecStatus codeFrame() { return Direction::code(&state, pcm.data(), frame.data()); }

    /// Everything that a frame function can write.
    auto snapshot() const {
        const auto* bytes = reinterpret_cast<const uint8_t*>(&state);
        return std::tuple(Bytes(bytes, bytes + sizeof state), block, pcm, frame);
    }

    typename Direction::State state;
    Bytes block = Bytes(1 + kG7231WorkBlockBytes);
    Pcm pcm = noise(g7231::kFrameSamples, 3000);
    Bytes frame = Bytes(kG7231MaxFrameBytes, 0x10);
};

using Directions = testing::Types<Encoding, Decoding>;
TYPED_TEST_SUITE(G7231State, Directions, );

TYPED_TEST(G7231State, IsCheckedForPointersThenSizeThenTagAndLeftUntouched) {
    const auto expectRefusal = [this](CodecStatus status) {
        const auto before = this->snapshot();
        EXPECT_EQ(this->codeFrame(), status);
        EXPECT_TRUE(this->snapshot() == before);
    };
    // The size is still right here, so the wrong tag alone gives a bad argument. It stays wrong
    // below, where a bad size must win over it and a null pointer over both.
    this->state.header.tag = CodecStateTag::G729Encoder;
    expectRefusal(CODEC_STATUS_BAD_ARGUMENT);
    for (const uint32_t size : {0U, 0x80000000U}) {
        this->state.header.size = size;
        expectRefusal(CODEC_STATUS_NOT_INITIALIZED);
    }
    EXPECT_EQ(TypeParam::code(nullptr, this->pcm.data(), this->frame.data()), CODEC_STATUS_NULL_POINTER);
    EXPECT_EQ(TypeParam::code(&this->state, nullptr, this->frame.data()), CODEC_STATUS_NULL_POINTER);
    EXPECT_EQ(TypeParam::code(&this->state, this->pcm.data(), nullptr), CODEC_STATUS_NULL_POINTER);
    EXPECT_EQ(TypeParam::init(nullptr), CODEC_STATUS_NULL_POINTER);
}

TYPED_TEST(G7231State, InitRestartsTheStreamAndKeepsTheWorkBlock) {
    EXPECT_EQ(this->state.header.size, TypeParam::kHeader.size);
    EXPECT_EQ(this->state.header.tag, TypeParam::kHeader.tag);
    ASSERT_EQ(this->codeFrame(), CODEC_STATUS_OK);
    const auto first = std::pair(this->pcm, this->frame);
    this->codeFrame();
    // If two frames in a row gave the same result, the comparison after the second init would
    // prove nothing.
    ASSERT_NE(std::pair(this->pcm, this->frame), first);

    CodecScratch& scratch = this->state.scratch;
    // The first init ran over 0xA5 bytes and this one runs over zeros, so equal results show that
    // init leaves nothing to chance. The reference stays valid, but the base is cleared and must
    // be set again.
    this->state = {};
    scratch.base = &this->block[1];
    TypeParam::init(&this->state);
    this->codeFrame();
    EXPECT_EQ(std::pair(this->pcm, this->frame), first);
    EXPECT_EQ(scratch.top, &this->block[1]);
    EXPECT_EQ(scratch.end, scratch.base + kG7231WorkBlockBytes);

    scratch.base = nullptr;
    TypeParam::init(&this->state);
    EXPECT_EQ(scratch.end, nullptr);
    EXPECT_EQ(this->codeFrame(), CODEC_STATUS_NOT_INITIALIZED);
}

TEST(G7231Frames, AllocateNothingInSpeechPausesOrErasures) {
    const size_t atFirst = allocationCount();
    const Pcm loud = noise(g7231::kFrameSamples, 3000);
    const Pcm quiet = noise(g7231::kFrameSamples, 5);
    Encoder encoder;
    encoder->options |= kG7231VoiceDetection;
    Decoder decoder;
    const size_t whenReady = allocationCount();
    ASSERT_GT(whenReady, atFirst);

    std::array<uint8_t, kG7231MaxFrameBytes> frame;
    g7231::Frame heard;
    for (int count = 0; count < 30; ++count) {
        // Frames 0 to 4 are loud and the rest quiet. Frames 2, 6, 10 and so on are erased, so
        // losses fall in both speech and pause.
        g7231EncodeFrame(encoder.get(), (count < 5 ? loud : quiet).data(), frame.data());
        g7231DecodeFrame(heard.data(), count % 4 == 2, decoder.get(), frame.data());
    }
    EXPECT_EQ(allocationCount(), whenReady);
    EXPECT_EQ(frame[0], G7231_FRAME_NONE);
}

} // namespace
} // namespace vek::test
