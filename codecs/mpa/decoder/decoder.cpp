/*
 * Decodes one frame a call, with all state kept inside the caller's block. A call first drops a
 * leading tag, then searches for a header, hands the frame to the decoder of its layer, and goes
 * on to the next frame when this one has to be skipped. The input span shrinks from the front as
 * bytes are used, and where it begins at the end gives the count reported to the caller. The block
 * must be initialised before any other call.
 */
#include "codecs/mpa/decoder/decoder.h"

#include "codecs/mpa/decoder/frame_sync.h"
#include "codecs/mpa/decoder/layer1.h"
#include "codecs/mpa/decoder/layer2.h"
#include "codecs/mpa/decoder/layer3.h"
#include "dsp/alignment.h"

#include <algorithm>
#include <new>

namespace vek {
namespace {

using Bytes = std::span<const uint8_t>;

struct MpaDecoderState {
    MpaSyncState sync;
    size_t id3Pending; ///< The bytes of a tag that are still to come.
    mpa::decoder::Layer2State layer2;
    mpa::decoder::Layer3State layer3;
    mpa::decoder::PcmOutput output;

    // Layer 0 means that no header has been accepted yet.
    int baseChannels() const { return sync.header.layer == 0 ? 0 : sync.header.channels(); }

    int channels() const {
        const MpaMcHeader& extension = layer2.extension.header;
        return baseChannels() + extension.extensionChannels() + extension.lfe;
    }
};

static_assert(alignof(MpaDecoderState) <= kRecordAlignment);

// The record's place is worked out anew from the block's address, so the block must not be moved
// once it is initialised.
MpaDecoderState& stateIn(const void* block) {
    return *std::launder(reinterpret_cast<MpaDecoderState*>(alignUp(const_cast<void*>(block))));
}

void mpaDecoderReset(void* block, int32_t lfeMode) {
    auto* state = new (alignUp(block)) MpaDecoderState();
    state->layer2.lfeMode = lfeMode;
}

/// Passes over a tag before the first frame. False when more input is needed for that.
bool mpaSkipId3v2(MpaDecoderState& state, Bytes& input) {
    // A tag may span several calls: one of 10000 bytes, met in inputs of 4096, takes 4096, 4096
    // and 1808. Once a frame has been decoded, no further tag is looked for.
    if (!state.sync.lastHeader && state.id3Pending == 0) {
        if (input.size() < kId3v2HeaderBytes)
            return false;
        state.id3Pending = mpaDetectId3v2(input);
    }
    const size_t skipped = std::min(state.id3Pending, input.size());
    state.id3Pending -= skipped;
    input = input.subspan(skipped);
    return !input.empty();
}

/// `MPA_STATUS_NO_FRAME` when the frame is to be skipped.
MpaStatus decodeAudioData(MpaDecoderState& state, Bytes frame, int16_t* pcm) {
    using namespace mpa::decoder;
    const MpaFrameHeader& header = state.sync.header;
    // Otherwise `channels()` would still count the extension channels of an earlier frame.
    state.layer2.extension.header = {};
    switch (header.layer) {
    case 1:
        mpaL1DecodeFrame(header, frame, state.output, pcm);
        return MPA_STATUS_OK;
    case 2:
        if (!mpaL2DecodeFrame(state.layer2, header, frame))
            return MPA_STATUS_NO_FRAME;
        // This has to come before synthesis, which writes the samples. Three channels of 1152 make
        // 3456, over the 2304 of two.
        if (state.channels() * header.frameSamples() > kMpaMaxDecodedSamples)
            return MPA_STATUS_TOO_MANY_SAMPLES;
        mpaL2Synthesize(state.layer2, header.channels(), state.output, pcm);
        return MPA_STATUS_OK;
    case 3:
        return mpaL3DecodeFrame(state.layer3, header, frame, state.output, pcm);
    default:
        return MPA_STATUS_BAD_LAYER;
    }
}

/// Takes what it uses off the front of `input`.
MpaStatus decodeNextFrame(MpaDecoderState& state, Bytes& input, int16_t* pcm) {
    if (!mpaSkipId3v2(state, input))
        return MPA_STATUS_NEED_MORE_DATA;
    for (;;) {
        const MpaFrameSearch search = mpaParseHeader(state.sync, input);
        // Junk counts as used even when the search ends without a frame.
        input = input.subspan(search.skipped);
        if (search.status != MPA_STATUS_OK)
            return search.status;

        const MpaStatus status = decodeAudioData(state, search.frame, pcm);
        // The CRC of Layer II is only checked now. A header that fails it may be a false one that hides the true.
        const bool falseHeader = status == MPA_STATUS_NO_FRAME && state.sync.header.layer == 2;
        input = input.subspan(falseHeader ? 1 : search.frame.size());
        // Any other status, even an error, settles what later headers must look like. A skipped
        // frame leaves `lastHeader` alone, so until one is decoded the stricter check of a first
        // frame stays in force.
        if (status != MPA_STATUS_NO_FRAME) {
            state.sync.lastHeader = state.sync.header;
            return status;
        }
    }
}

} // namespace

MpaStatus mpaDecoderInit(void* block, int32_t lfeMode, int32_t* size) {
    if (lfeMode > MPA_LFE_ZERO_INSERTION)
        return MPA_STATUS_BAD_PARAMETER;
    if (block)
        mpaDecoderReset(block, lfeMode);
    // The extra bytes leave room to align the record in a block at any address.
    if (size)
        *size = sizeof(MpaDecoderState) + kRecordAlignment;
    return MPA_STATUS_OK;
}

MpaStatus mpaDecodeFrame(const uint8_t* input, int32_t length, int32_t* used, int16_t* pcm, void* block) {
    if (anyNull(input, used, pcm, block))
        return MPA_STATUS_NULL_ARGUMENT;
    // A negative length counts as empty input.
    Bytes rest(input, std::max(length, 0));
    const MpaStatus status = decodeNextFrame(stateIn(block), rest, pcm);
    *used = static_cast<int32_t>(rest.data() - input);
    return status;
}

MpaStatus mpaDecoderGetChannelInfo(const void* block, int32_t* channels, int32_t* channelMask) {
    if (anyNull(block, channels, channelMask))
        return MPA_STATUS_NULL_ARGUMENT;
    const MpaDecoderState& state = stateIn(block);
    *channels = state.channels();
    *channelMask = state.layer2.extension.header.channelMask(state.baseChannels());
    return MPA_STATUS_OK;
}

// Reads the candidate, so the number is known from the first valid header on, before its frame is
// whole.
MpaStatus mpaDecoderGetFrameSamples(const void* block, int32_t* samples) {
    if (anyNull(block, samples))
        return MPA_STATUS_NULL_ARGUMENT;
    *samples = stateIn(block).sync.candidate.frameSamples();
    return MPA_STATUS_OK;
}

} // namespace vek
