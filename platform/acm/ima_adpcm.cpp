// IMA ADPCM. A block opens with a word for each channel: its first sample, its step index and a spare byte. Then the
// channels take turns with one word of eight 4-bit codes each, the low half of a byte first.
#include "dsp/byte_order.h"
#include "dsp/fixed_point.h"
#include "platform/acm/adpcm_tables.h"
#include "platform/acm/coding.h"

#include <vector>

namespace vek::acm {
namespace {

constexpr size_t kWordBytes = 4;
constexpr size_t kCodesPerWord = 8;
constexpr size_t kStepIndexAt = 2;
constexpr int kLastStepIndex = kImaSteps.size() - 1;
constexpr unsigned kSignBit = 8;

/// What both ends know of one channel.
struct Predictor {
    int16_t sample;
    int stepIndex;

    int16_t decode(unsigned code) {
        const int step = kImaSteps[stepIndex];
        const int change =
            (code & 4 ? step : 0) + (code & 2 ? step >> 1 : 0) + (code & 1 ? step >> 2 : 0) + (step >> 3);
        sample = saturate16(code & kSignBit ? sample - change : sample + change);
        stepIndex = std::clamp(stepIndex + kImaIndexChange[code], 0, kLastStepIndex);
        return sample;
    }

    unsigned encode(int16_t target) {
        const int difference = target - sample;
        const auto quarterSteps = static_cast<unsigned>(std::min(4 * std::abs(difference) / kImaSteps[stepIndex], 7));
        const unsigned code = (difference < 0 ? kSignBit : 0) | quarterSteps;
        decode(code);
        return code;
    }
};

class ImaAdpcm final : public BlockCoding {
public:
    ImaAdpcm(const WAVEFORMATEX& format, size_t frames) : BlockCoding(format, frames), _stepIndices(channels) {}

private:
    /// Where code `n` of a channel lies, counted from the channel's first word.
    size_t byteOf(size_t n) const { return (1 + n / kCodesPerWord) * channels * kWordBytes + n % kCodesPerWord / 2; }
    static unsigned shiftOf(size_t n) { return n % 2 * 4; }

    void encodeBlock(const uint8_t* pcm, uint8_t* block) override {
        for (size_t channel = 0; channel < channels; ++channel) {
            uint8_t* words = block + channel * kWordBytes;
            Predictor predictor{loadSample(pcm, channel), _stepIndices[channel]};
            storeLittleEndian<int16_t>(words, predictor.sample);
            words[kStepIndexAt] = static_cast<uint8_t>(predictor.stepIndex);
            for (size_t n = 0; n + 1 < blockFrames; ++n)
                words[byteOf(n)] |= predictor.encode(loadSample(pcm, (n + 1) * channels + channel)) << shiftOf(n);
            _stepIndices[channel] = predictor.stepIndex;
        }
    }

    bool decodeBlock(const uint8_t* block, uint8_t* pcm) override {
        for (size_t channel = 0; channel < channels; ++channel) {
            const uint8_t* words = block + channel * kWordBytes;
            Predictor predictor{loadLittleEndian<int16_t>(words), words[kStepIndexAt]};
            if (predictor.stepIndex > kLastStepIndex)
                return false;
            storeSample(pcm, channel, predictor.sample);
            for (size_t n = 0; n + 1 < blockFrames; ++n)
                storeSample(pcm, (n + 1) * channels + channel, predictor.decode(words[byteOf(n)] >> shiftOf(n) & 0xF));
        }
        return true;
    }

    std::vector<int> _stepIndices; ///< The encoder carries them from block to block.
};

} // namespace

std::unique_ptr<Coding> makeImaAdpcm(const WAVEFORMATEX& format) {
    const size_t wordsPerChannel = format.nBlockAlign / (format.nChannels * kWordBytes);
    if (format.wBitsPerSample != 4 || wordsPerChannel == 0)
        return nullptr;
    const auto frames = statedBlockFrames(format, 1, 1 + (wordsPerChannel - 1) * kCodesPerWord);
    return frames ? std::make_unique<ImaAdpcm>(format, *frames) : nullptr;
}

} // namespace vek::acm
