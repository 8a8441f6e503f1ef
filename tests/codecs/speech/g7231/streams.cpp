#include "tests/codecs/speech/g7231/streams.h"

#include "codecs/speech/g7231/encoder.h"

namespace vek::test {

using g7231::kFrameSamples;

Frames vectorFrames(const std::string& name) {
    constexpr uint8_t kErased = 255;
    const Bytes records = readBytes(standardsFile("vectors/g7231/" + name + ".frames"));
    Frames frames;
    for (auto next = records.begin(); next < records.end(); next += std::ssize(frames.back())) {
        const uint8_t kind = *next++;
        frames.emplace_back(next, next + (kind == kErased ? 0 : g7231FrameBytes(kind)));
    }
    return frames;
}

Pcm vectorOutput(const std::string& name) {
    return readPcm(standardsFile("vectors/g7231/" + name + ".pcm"));
}

Frames Encoder::encode(PcmView pcm, g7231::Rate rate) {
    Frames frames;
    for (; pcm.size() >= kFrameSamples; pcm = pcm.subspan(kFrameSamples)) {
        Bytes& frame = frames.emplace_back(kG7231MaxFrameBytes);
        if (rate == g7231::Rate::Kbit6k3)
            EXPECT_EQ(g7231EncodeFrame(&state, pcm.data(), frame.data()), CODEC_STATUS_OK);
        else
            g7231::encodeFrame(state, pcm.data(), rate, frame.data());
        frame.resize(g7231FrameBytes(frame[0]));
    }
    return frames;
}

Pcm Decoder::decode(const Frames& frames) {
    const uint8_t unread = 0;
    Pcm pcm(frames.size() * kFrameSamples);
    for (size_t i = 0; i < frames.size(); ++i) {
        const bool erased = frames[i].empty();
        EXPECT_EQ(g7231DecodeFrame(&pcm[i * kFrameSamples], erased, &state, erased ? &unread : frames[i].data()),
                  CODEC_STATUS_OK);
    }
    return pcm;
}

} // namespace vek::test
