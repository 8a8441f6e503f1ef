// Gives a stream of frames to the G.722.1 decoders of both rates. Each frame lies in a buffer of exactly its size, and
// one with a length byte of 1 is followed by a loss.
#include <qo/logger.h>
#include <vek/codec.h>

#include <span>
#include <vector>

using namespace vek::codec;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    constexpr int kMostFrames = 16;
    for (const VocoderType type : {VOCODER_TYPE_G7221_16K, VOCODER_TYPE_G7221_32K}) {
        const auto decoder = IVocoder::New(type, false);
        std::vector<uint8_t> pcm(decoder->info().packetPcmBytes());
        std::span rest(data, size);
        for (int count = 0; count < kMostFrames && !rest.empty() && rest[0] < rest.size(); ++count) {
            const std::vector<uint8_t> frame(rest.begin(), rest.begin() + 1 + rest[0]);
            const auto [consumed, produced] = decoder->process(frame.data(), frame.size(), pcm.data(), pcm.size());
            QO_ASSERT(consumed == frame.size() && produced == pcm.size());
            if (frame[0] == 1)
                decoder->process(nullptr, 0, pcm.data(), pcm.size());
            rest = rest.subspan(consumed);
        }
    }
    return 0;
}
