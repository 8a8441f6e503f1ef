#pragma once

#include "codecs/mpa/decoder/decoder.h"
#include "tests/support/signals.h"

#include <algorithm>

namespace vek::test {

/// Gives the decoder its input in buffers of the exact size, so that the address sanitizer sees any byte too many.
class TestDecoder {
public:
    struct Call {
        MpaStatus status;
        int32_t used;
        Pcm pcm; ///< Empty unless a frame was decoded.
    };

    explicit TestDecoder(MpaLfeMode lfeMode = MPA_LFE_INTERPOLATION) {
        int32_t size = 0;
        mpaDecoderInit(nullptr, lfeMode, &size);
        _block.resize(size, 0xAA);
        mpaDecoderInit(_block.data(), lfeMode, nullptr);
    }

    Call decodeFrame(std::span<const uint8_t> input) {
        const Bytes exact(input.begin(), input.end());
        Call call{MPA_STATUS_OK, 0, Pcm(kMpaMaxDecodedSamples)};
        call.status = mpaDecodeFrame(exact.empty() ? _block.data() : exact.data(), static_cast<int32_t>(exact.size()),
                                     &call.used, call.pcm.data(), _block.data());
        call.pcm.resize(call.status == MPA_STATUS_OK ? frameSamples() * channels() : 0);
        return call;
    }

    /// The frames of a stream that arrives `piece` bytes at a time.
    std::vector<Pcm> decodeFrames(std::span<const uint8_t> stream, size_t piece = SIZE_MAX) {
        std::vector<Pcm> frames;
        for (size_t used = 0, arrived = 0;;) {
            Call call = decodeFrame(stream.subspan(used, arrived - used));
            used += call.used;
            if (call.status == MPA_STATUS_OK)
                frames.push_back(std::move(call.pcm));
            if (call.used == 0 && arrived == stream.size())
                return frames;
            if (call.used == 0)
                arrived += std::min(piece, stream.size() - arrived);
        }
    }

    int32_t frameSamples() const {
        int32_t samples = -1;
        mpaDecoderGetFrameSamples(_block.data(), &samples);
        return samples;
    }

    int32_t channels() const { return channelInfo().first; }

    /// The number of channels and their mask.
    std::pair<int32_t, int32_t> channelInfo() const {
        int32_t count = -1, mask = -1;
        mpaDecoderGetChannelInfo(_block.data(), &count, &mask);
        return {count, mask};
    }

private:
    Bytes _block;
};

} // namespace vek::test
