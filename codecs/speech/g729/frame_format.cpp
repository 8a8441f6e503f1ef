#include "codecs/speech/g729/frame_format.h"

#include "dsp/bit_stream.h"

#include <bit>

namespace vek::g729 {
namespace {

/// The widths of a speech frame's fields, in bits.
struct SpeechLayout {
    PerSubframe<int> pitch;
    int parity;
    std::array<int, std::tuple_size_v<PulseWords>> pulses;
    int gains;
};

constexpr SpeechLayout kLayout6k4{.pitch = {8, 4}, .parity = 0, .pulses = {9, 2}, .gains = 6};
constexpr SpeechLayout kLayout8k{.pitch = {8, 5}, .parity = 1, .pulses = {13, 4}, .gains = 7};
constexpr SpeechLayout kLayoutForward{.pitch = {8, 5}, .parity = 1, .pulses = {7, 7, 7, 7, 7}, .gains = 7};
constexpr SpeechLayout kLayoutBackward{.pitch = {8, 5}, .parity = 1, .pulses = {13, 10, 7, 7, 7}, .gains = 7};

// An 11.8 kbit/s frame opens with its LPC mode, twice.
constexpr int kModeBits = 2;
constexpr uint32_t kForwardMark = 0b00;
constexpr uint32_t kBackwardMark = 0b11;

const SpeechLayout& layoutOf(const G729FrameParams& params) {
    if (params.type == G729_FRAME_11K8)
        return params.lpcMode == LpcMode::Backward ? kLayoutBackward : kLayoutForward;
    return params.type == G729_FRAME_8K ? kLayout8k : kLayout6k4;
}

/// Calls `field(word, bits)` for each field behind the mode bits, in the order of the frame.
template <class Params, class Field>
void forEachField(Params& params, int32_t& parity, const Field& field) {
    if (params.type == G729_FRAME_SID) {
        field(params.sid.predictor, 1);
        field(params.sid.firstStage, 5);
        field(params.sid.secondStage, 4);
        field(params.sid.energy, 5);
    }
    if (!isSpeech(params.type))
        return;

    if (params.lpcMode == LpcMode::Forward) {
        field(params.lsp.predictor, 1);
        field(params.lsp.firstStage, 7);
        field(params.lsp.lowerSecondStage, 5);
        field(params.lsp.upperSecondStage, 5);
    }
    const SpeechLayout& layout = layoutOf(params);
    for (int sub = 0; sub < kSubframes; ++sub) {
        auto& subframe = params.subframes[sub];
        field(subframe.pitch, layout.pitch[sub]);
        if (sub == 0)
            field(parity, layout.parity);
        for (size_t word = 0; word < layout.pulses.size() && layout.pulses[word] > 0; ++word)
            field(subframe.pulses[word], layout.pulses[word]);
        field(subframe.gains, layout.gains);
    }
}

/// At 11.8 kbit/s the parity covers one more bit. It is 0 in a frame that has none.
int32_t expectedParity(const G729FrameParams& params) {
    const int32_t pitchWord = params.subframes[0].pitch;
    if (params.type == G729_FRAME_11K8)
        return g729PitchParity(pitchWord) ^ (pitchWord >> 1 & 1);
    return params.type == G729_FRAME_8K ? g729PitchParity(pitchWord) : 0;
}

int32_t g729ReadBits(int count, BitReader& reader) {
    return static_cast<int32_t>(reader.read(count));
}

} // namespace

int32_t g729PitchParity(int32_t pitchWord) {
    return (1 + std::popcount(static_cast<uint8_t>(pitchWord & 0b1111'1100))) % 2;
}

G729FrameParams unpackFrame(const uint8_t* bytes, G729FrameType type) {
    G729FrameParams params{};
    params.type = type;
    params.erased = type == G729_FRAME_ERASED;
    BitReader reader({bytes, g729FrameBytes(type)});
    if (type == G729_FRAME_11K8) {
        const uint32_t mark = reader.read(kModeBits);
        if (mark != kForwardMark && mark != kBackwardMark)
            return unpackFrame(bytes, G729_FRAME_ERASED);
        params.lpcMode = mark == kBackwardMark ? LpcMode::Backward : LpcMode::Forward;
    }
    int32_t parity = 0;
    forEachField(params, parity, [&](int32_t& word, int bits) { word = g729ReadBits(bits, reader); });
    params.parityError = parity != expectedParity(params);
    return params;
}

void packFrame(const G729FrameParams& params, uint8_t* bytes) {
    BitWriter writer({bytes, g729FrameBytes(params.type)});
    if (params.type == G729_FRAME_11K8)
        writer.write(params.lpcMode == LpcMode::Backward ? kBackwardMark : kForwardMark, kModeBits);
    int32_t parity = expectedParity(params);
    forEachField(params, parity, [&](int32_t word, int bits) { writer.write(word, bits); });
    writer.flush();
}

} // namespace vek::g729
