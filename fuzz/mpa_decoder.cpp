// Decodes any bytes as an MPEG audio stream or, after an "X", as the multichannel extension of a frame. Chance would
// hardly ever get an extension past its CRC, so there the CRC is not heeded.
#include "codecs/mpa/decoder/decoder.h"
#include "codecs/mpa/decoder/layer2.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using namespace vek;
using Bytes = std::span<const uint8_t>;

constexpr int kMostFrames = 4;
constexpr uint8_t kExtensionMark = 'X';

// Works in builds without assertions too.
void require(bool condition) {
    if (!condition)
        std::abort();
}

void decodeStream(Bytes input) {
    int32_t size = 0;
    mpaDecoderInit(nullptr, MPA_LFE_INTERPOLATION, &size);
    // Allocated for the first input and kept, so the second init must run for every input: the
    // block still holds the state of the last one.
    static std::vector<uint8_t> block(size);
    mpaDecoderInit(block.data(), static_cast<int32_t>(input.size() % 2), nullptr);

    std::array<int16_t, kMpaMaxDecodedSamples> pcm;
    // The 1 only lets the loop begin. Later a call that uses nothing ends it, since the same bytes
    // would come round again.
    int32_t used = 1;
    for (int frame = 0; frame < kMostFrames && used > 0; ++frame, input = input.subspan(used)) {
        const MpaStatus status =
            mpaDecodeFrame(input.data(), static_cast<int32_t>(input.size()), &used, pcm.data(), block.data());
        int32_t samples = 0, channels = 0, mask = 0;
        mpaDecoderGetFrameSamples(block.data(), &samples);
        mpaDecoderGetChannelInfo(block.data(), &channels, &mask);
        // Must hold before the loop's step, where `subspan` is undefined for a count beyond the
        // input.
        require(used >= 0 && used <= std::ssize(input));
        require(status != MPA_STATUS_OK || (used > 0 && samples > 0 && channels >= 1 && channels <= 2));
    }
}

/// The base channels are read from the same bytes as the extension. Zeros follow those, so that a short input will do.
void decodeExtension(Bytes input) {
    using namespace mpa;
    constexpr size_t kLongestExtension = 8000;
    std::vector<uint8_t> bytes(input.begin(), input.end());
    // An even length is padded or cut to 8000 bytes; an odd one stays, so that reading can run
    // into the end. With the next line, the length modulo 4 selects among four cases: 100 bytes
    // give padding and 48000, 103 give no padding and 44100.
    bytes.resize(input.size() % 2 == 0 ? kLongestExtension : input.size());
    const AllocationTable& table = fullRateAllocationTable(input.size() / 2 % 2 == 0 ? 48000 : 44100);
    static const auto state = std::make_unique<decoder::Layer2State>();
    *state = {};

    BitReader reader(bytes);
    state->codes[1].source.fill(1);
    // A view of the front of `state->codes`, so the three reads below fill the state itself. They
    // keep the order of a Layer II frame, where the allocation decides which scale factors and
    // samples follow.
    const CodedChannels base{std::span(state->codes).first(kMaxBaseChannels), 0, table};
    readAllocationAndScfsi(reader, base);
    readScaleFactors(reader, base);
    readSamples(reader, 0, base);
    for (int slot = 0; slot < kMaxBaseChannels; ++slot)
        requantize(state->codes[slot], state->subbandSamples[slot]);

    reader.seek(0);
    // Only a reserved mode stops here; any other result, a failed CRC included, goes on. The
    // protected fields come first because the same reader then stands at the unprotected ones.
    if (readProtectedFields(reader, table, state->extension, state->codes) == ExtensionCheck::ReservedMode ||
        !readUnprotectedFields(reader, table, state->extension, state->codes))
        return;
    reconstructChannels(state->extension, state->codes, state->predictionHistory, state->subbandSamples);
    for (const SubbandSamples& samples : state->subbandSamples)
        require(std::all_of(samples.begin(), samples.begin() + kSubbands, [](float x) { return std::isfinite(x); }));

    // One extension channel without LFE is synthesized; one with LFE makes 2 and is not.
    if (const MpaMcHeader& header = state->extension.header; header.extensionChannels() + header.lfe <= 1) {
        decoder::PcmOutput output;
        std::array<int16_t, kMpaMaxDecodedSamples> pcm;
        state->lfeMode = header.audioMix;
        mpaL2Synthesize(*state, 1, output, pcm.data());
    }
}

} // namespace

// A frame header begins with the byte 0xFF, so the mark takes away no stream that starts at a
// frame. Empty input does nothing.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 0 && data[0] == kExtensionMark)
        decodeExtension({data + 1, size - 1});
    else if (size > 0)
        decodeStream({data, size});
    return 0;
}
