// Gives a stream of frames to the G.722.1 decoders of both rates. A loss follows each frame whose length byte is 1.
#include "tests/support/records.h"

#include <vek/codec.h>

using namespace vek;
using namespace vek::codec;

namespace {

size_t recordBytes(uint8_t first) {
    return 1 + first;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    constexpr int kMostFrames = 16;
    const auto frames = test::cutRecords({data, size}, recordBytes, kMostFrames);
    for (const VocoderType type : {VOCODER_TYPE_G7221_16K, VOCODER_TYPE_G7221_32K}) {
        const auto decoder = IVocoder::New(type, false);
        test::Bytes pcm(decoder->info().packetPcmBytes());
        for (const test::Bytes& frame : frames) {
            const auto [consumed, produced] = decoder->process(frame.data(), frame.size(), pcm.data(), pcm.size());
            QO_ASSERT(consumed == frame.size() && produced == pcm.size());
            if (frame[0] == 1)
                decoder->process(nullptr, 0, pcm.data(), pcm.size());
        }
    }
    return 0;
}
