/*
 * Loads the standard's G.723.1 streams and drives the codec over whole signals. The encoder cuts
 * samples into frames and the decoder joins frames into samples, with an empty frame standing for
 * a loss in both directions of travel through the tests.
 */
#include "tests/codecs/speech/g7231/streams.h"

#include "codecs/speech/g7231/encoder.h"
#include "tests/support/records.h"

namespace vek::test {

using g7231::kFrameSamples;

Frames standardStream(const std::string& name) {
    constexpr uint8_t kErased = 255;
    // A record is one kind byte and then the frame, or the kind byte alone for an erasure, which
    // therefore becomes an empty entry.
    const auto lengthOf = [](uint8_t kind) { return 1 + (kind == kErased ? 0 : g7231FrameBytes(kind)); };
    Frames frames;
    for (const Bytes& record : cutRecords(readBytes(standardsFile("vectors/g7231/" + name + ".frames")), lengthOf))
        frames.emplace_back(record.begin() + 1, record.end());
    return frames;
}

Pcm standardOutput(const std::string& name) {
    return readPcm(standardsFile("vectors/g7231/" + name + ".pcm"));
}

Encoder::Encoder(uint8_t filler) : OwnedState(makeG7231EncoderState()) {
    std::fill(get()->scratch.base, get()->scratch.end, filler);
}

Frames Encoder::encode(PcmView pcm, g7231::Rate rate) {
    Frames frames;
    // Samples left over after the last whole frame are dropped.
    for (; pcm.size() >= kFrameSamples; pcm = pcm.subspan(kFrameSamples)) {
        Bytes& frame = frames.emplace_back(kG7231MaxFrameBytes);
        if (rate == g7231::Rate::Kbit6k3)
            EXPECT_EQ(g7231EncodeFrame(get(), pcm.data(), frame.data()), CODEC_STATUS_OK);
        else
            g7231::encodeFrame(*get(), pcm.data(), rate, frame.data());
        // The first byte of the frame tells its length, so the buffer of maximum size is cut to
        // what was written.
        frame.resize(g7231FrameBytes(frame[0]));
    }
    return frames;
}

Decoder::Decoder(uint8_t filler) : OwnedState(makeG7231DecoderState()) {
    std::fill(get()->scratch.base, get()->scratch.end, filler);
}

Pcm Decoder::decode(const Frames& frames) {
    // An empty vector may have a null data pointer, which the decoder refuses even for an erased
    // frame, so erasures point here.
    const uint8_t unread = 0;
    Pcm pcm(frames.size() * kFrameSamples);
    for (size_t i = 0; i < frames.size(); ++i) {
        const bool erased = frames[i].empty();
        EXPECT_EQ(g7231DecodeFrame(&pcm[i * kFrameSamples], erased, get(), erased ? &unread : frames[i].data()),
                  CODEC_STATUS_OK);
    }
    return pcm;
}

} // namespace vek::test
