// MS ADPCM. A block opens with four fields, each once for every channel: the number of a coefficient pair (a byte),
// then the step, the second sample and the first (a word each). The 4-bit codes follow in the order of the samples,
// the high half of a byte first. The coefficient pairs stand in the format's extra bytes.
#include "dsp/byte_order.h"
#include "dsp/fixed_point.h"
#include "platform/acm/adpcm_tables.h"
#include "platform/acm/coding.h"

#include <vector>

namespace vek::acm {
namespace {

constexpr size_t kHeaderBytes = 7; // of each channel
constexpr size_t kHeaderFrames = 2;
constexpr size_t kMostPairs = 256;
constexpr int kLeastStep = 16;
constexpr int kGreatestStep = 1 << 20; // far beyond any use; it keeps a hostile block from overflowing

enum HeaderWord : size_t { STEP, SECOND_SAMPLE, FIRST_SAMPLE };

/// The weights, in Q8, of the last sample and of the one before it.
using CoefficientPair = std::array<int16_t, 2>;

/// What both ends know of one channel.
struct Predictor {
    CoefficientPair weights;
    int step;
    int16_t last;
    int16_t beforeLast;

    int prediction() const {
        return static_cast<int>((int64_t{last} * weights[0] + int64_t{beforeLast} * weights[1]) >> 8);
    }

    int16_t decode(unsigned code) {
        const int steps = static_cast<int>(code ^ 8) - 8;
        const int16_t sample = saturate16(prediction() + steps * step);
        beforeLast = last;
        last = sample;
        step = std::clamp(step * kMsAdaptation[code] >> 8, kLeastStep, kGreatestStep);
        return sample;
    }

    unsigned encode(int16_t target) {
        const int difference = target - prediction();
        const int steps = std::clamp((difference + (difference < 0 ? -step : step) / 2) / step, -8, 7);
        const unsigned code = static_cast<unsigned>(steps) & 0xF;
        decode(code);
        return code;
    }
};

class MsAdpcm final : public BlockCoding {
public:
    MsAdpcm(const WAVEFORMATEX& format, size_t frames, std::vector<CoefficientPair> pairs)
        : BlockCoding(format, frames), _pairs(std::move(pairs)), _steps(channels, kLeastStep) {}

private:
    size_t offsetOf(HeaderWord word, size_t channel) const { return channels + 2 * (word * channels + channel); }

    /// Where the code of a sample lies, by the sample's index in the interleaved block.
    size_t byteOf(size_t index) const { return channels * kHeaderBytes + (index - channels * kHeaderFrames) / 2; }
    static unsigned shiftOf(size_t index) { return index % 2 == 0 ? 4 : 0; }

    Predictor startEncoding(const uint8_t* pcm, size_t channel, size_t pair) const {
        return {_pairs[pair], _steps[channel], loadSample(pcm, channels + channel), loadSample(pcm, channel)};
    }

    /// Encodes the channel on trial with every pair, and names the one that leaves the least error.
    size_t choosePair(const uint8_t* pcm, size_t channel) const {
        size_t best = 0;
        int64_t leastError = INT64_MAX;
        for (size_t pair = 0; pair < _pairs.size(); ++pair) {
            Predictor predictor = startEncoding(pcm, channel, pair);
            int64_t error = 0;
            for (size_t frame = kHeaderFrames; frame < blockFrames && error < leastError; ++frame) {
                const int16_t sample = loadSample(pcm, frame * channels + channel);
                predictor.encode(sample);
                const int64_t miss = sample - predictor.last;
                error += miss * miss;
            }
            if (error < leastError) {
                leastError = error;
                best = pair;
            }
        }
        return best;
    }

    void encodeBlock(const uint8_t* pcm, uint8_t* block) override {
        for (size_t channel = 0; channel < channels; ++channel) {
            block[channel] = static_cast<uint8_t>(choosePair(pcm, channel));
            Predictor predictor = startEncoding(pcm, channel, block[channel]);
            storeLittleEndian<int16_t>(block + offsetOf(STEP, channel), _steps[channel]);
            storeLittleEndian<int16_t>(block + offsetOf(SECOND_SAMPLE, channel), predictor.last);
            storeLittleEndian<int16_t>(block + offsetOf(FIRST_SAMPLE, channel), predictor.beforeLast);
            for (size_t i = kHeaderFrames * channels + channel; i < blockFrames * channels; i += channels)
                block[byteOf(i)] |= predictor.encode(loadSample(pcm, i)) << shiftOf(i);
            _steps[channel] = saturate16(predictor.step);
        }
    }

    bool decodeBlock(const uint8_t* block, uint8_t* pcm) override {
        for (size_t channel = 0; channel < channels; ++channel) {
            if (block[channel] >= _pairs.size())
                return false;
            const auto header = [&](HeaderWord word) {
                return loadLittleEndian<int16_t>(block + offsetOf(word, channel));
            };
            Predictor predictor{_pairs[block[channel]], header(STEP), header(SECOND_SAMPLE), header(FIRST_SAMPLE)};
            storeSample(pcm, channel, predictor.beforeLast);
            storeSample(pcm, channels + channel, predictor.last);
            for (size_t i = kHeaderFrames * channels + channel; i < blockFrames * channels; i += channels)
                storeSample(pcm, i, predictor.decode(block[byteOf(i)] >> shiftOf(i) & 0xF));
        }
        return true;
    }

    std::vector<CoefficientPair> _pairs;
    std::vector<int16_t> _steps; ///< The encoder carries them from block to block.
};

/// The extra bytes hold the frames per block, the number of pairs, and the pairs. Empty when they do not.
std::vector<CoefficientPair> coefficientPairs(std::span<const uint8_t> extra) {
    constexpr size_t kCountAt = 2;
    constexpr size_t kPairsAt = 4;
    if (extra.size() < kPairsAt)
        return {};
    const size_t count = loadLittleEndian<uint16_t>(&extra[kCountAt]);
    if (count == 0 || count > kMostPairs || kPairsAt + count * sizeof(CoefficientPair) > extra.size())
        return {};
    std::vector<CoefficientPair> pairs(count);
    std::memcpy(pairs.data(), &extra[kPairsAt], count * sizeof(CoefficientPair));
    return pairs;
}

} // namespace

std::unique_ptr<Coding> makeMsAdpcm(const WAVEFORMATEX& format) {
    const size_t headerBytes = format.nChannels * kHeaderBytes;
    if (format.wBitsPerSample != 4 || format.nChannels > 2 || format.nBlockAlign < headerBytes)
        return nullptr;
    const size_t capacity = kHeaderFrames + (format.nBlockAlign - headerBytes) * 2 / format.nChannels;
    const auto frames = statedBlockFrames(format, kHeaderFrames, capacity);
    auto pairs = coefficientPairs(extraBytes(format));
    if (!frames || pairs.empty())
        return nullptr;
    return std::make_unique<MsAdpcm>(format, *frames, std::move(pairs));
}

} // namespace vek::acm
