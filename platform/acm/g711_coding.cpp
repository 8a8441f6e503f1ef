// Mu-law and A-law: a block is one code for each channel.
#include "codecs/speech/g711/g711.h"
#include "platform/acm/coding.h"

namespace vek::acm {
namespace {

class G711Coding final : public Coding {
public:
    // With one frame per block, a stereo block is 2 coded bytes and 4 bytes of PCM.
    explicit G711Coding(const WAVEFORMATEX& format)
        : Coding(format, 1), _law(format.wFormatTag == WAVE_FORMAT_ALAW ? G711Law::A : G711Law::Mu) {}

    void encode(const uint8_t* pcm, size_t blocks, uint8_t* coded) override {
        g711Compress(_law, pcm, blocks * channels, coded);
    }

    size_t decode(const uint8_t* coded, size_t blocks, uint8_t* pcm) override {
        g711Expand(_law, coded, blocks * channels, pcm);
        // Each of the 256 byte values is a valid code, so no block counts as damaged.
        return blocks;
    }

private:
    G711Law _law;
};

} // namespace

std::unique_ptr<Coding> makeG711(const WAVEFORMATEX& format) {
    // The codes must lie without gaps, because a run of blocks goes through in one call.
    if (format.wBitsPerSample != 8 || format.nBlockAlign != format.nChannels)
        return nullptr;
    return std::make_unique<G711Coding>(format);
}

} // namespace vek::acm
