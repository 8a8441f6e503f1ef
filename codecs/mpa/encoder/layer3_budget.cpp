#include "codecs/mpa/encoder/layer3_budget.h"

#include "codecs/mpa/encoder/layer3_entropy.h"
#include "codecs/mpa/encoder/layer3_quantizer.h"

#include <algorithm>

namespace vek::mpa::encoder {
namespace {

/// What the 12 bits of part2_3_length can state.
constexpr int kMaxChannelBits = 4095;

/// Where the account of a variable bit rate stops growing. Silence gets there in an hour or more.
constexpr int kMaxSavedBits = 1 << 30;

/// Silence shrinks the PE range to nothing.
constexpr float kNarrowestRange = 1e-3F;

/// The share of the mean bits that an easy granule and a hard one get from an empty reservoir, and what a full
/// reservoir adds to each.
struct SpendingPolicy {
    float easy, hard, easyBonus, hardBonus;
};

constexpr SpendingPolicy kLongPolicy{0.7F, 0.9F, 0.35F, 0.5F};
constexpr SpendingPolicy kShortPolicy{0.8F, 0.95F, 0.2F, 0.55F};

/// What a channel is left by the other, for its scale factors: by `id`, for long and for short granules.
constexpr std::array<std::array<int, 2>, 2> kReservedBits{{{86, 144}, {59, 126}}};

/// The PE of each channel of a granule.
class PeShares {
public:
    explicit PeShares(const Granule& granule) : _channels(granule.channelCount) {
        for (int channel = 0; channel < _channels; ++channel)
            _pe[channel] = channelPe(granule.storage[channel]);
    }

    float total() const { return _pe[0] + _pe[1]; }
    float shareOf(int channel) const { return total() > 0 ? _pe[channel] / total() : 1.0F / _channels; }

private:
    int _channels;
    std::array<float, kMaxBaseChannels> _pe{};
};

BitLimits granuleLimits(const BitBudget& budget) {
    const int available = budget.meanGranuleBits + budget.reservoirBits;
    const int most = budget.vbr ? std::min(available, budget.maxGranuleBits) : available;
    const int least = budget.vbr ? budget.owedBits : available - budget.maxReservoirBits;
    return {std::min(least, most), most};
}

/// The harder the granule is among its neighbours and the fuller the reservoir, the more bits it aims at.
int targetBits(const BitBudget& budget, float pe, const SpendingPolicy& policy) {
    constexpr double kHardnessAtTopOfRange = 0.8;
    constexpr double kShareBeyondReservoir = 0.7; // The rest of the mean bits is a margin for missing the target.
    const double saved = static_cast<double>(budget.reservoirBits) / budget.maxReservoirBits;
    const double fill = budget.vbr ? saved : std::min(saved, 1.0);
    const double easy = policy.easy + policy.easyBonus * fill;
    const double hard = policy.hard + policy.hardBonus * fill;
    const double share = easy + (hard - easy) * kHardnessAtTopOfRange * budget.range.positionOf(pe);
    const double affordable = kShareBeyondReservoir * budget.meanGranuleBits + budget.reservoirBits;
    return static_cast<int>(std::clamp(share * budget.meanGranuleBits, 0.0, affordable));
}

void adaptThresholds(Granule& granule, const PeShares& shares, float targetPe) {
    if (granule.joint)
        return mpaL3PerceptualEntropy(granule.channels(), targetPe, &granule.msBandChoice);
    for (int channel = 0; channel < granule.channelCount; ++channel)
        mpaL3PerceptualEntropy(granule.channels().subspan(channel, 1), targetPe * shares.shareOf(channel), nullptr);
}

/// The first of two channels gets its share of the bits. The last gets what is left.
BitLimits limitsOfChannel(const Granule& granule, int channel, BitLimits left, int id) {
    BitLimits limits = left;
    if (channel + 1 < granule.channelCount) {
        const float share = PeShares(granule).shareOf(channel);
        const auto reserved = [&](int index) { return kReservedBits[id][granule.storage[index].isShort()]; };
        limits.least = static_cast<int>(share * left.least);
        limits.most = std::min(std::max(static_cast<int>(share * left.most), reserved(0)), left.most - reserved(1));
    }
    limits.most = std::clamp(limits.most, 0, kMaxChannelBits);
    limits.least = std::min(limits.least, limits.most);
    return limits;
}

} // namespace

float PeRange::positionOf(float pe) const {
    return std::max((pe - peLow) / std::max(peHigh - peLow, kNarrowestRange), 0.0F);
}

void PeRange::follow(float pe) {
    constexpr float kLowRises = 0.3F, kLowFalls = 0.14F, kHighFalls = 0.07F;
    const float leastWidth = pe / 6;
    if (pe > peHigh) {
        peLow = std::min(peLow + kLowRises * (pe - peHigh), pe - leastWidth);
        peHigh = pe;
    } else if (pe < peLow) {
        const float fall = peLow - pe;
        peLow -= kLowFalls * fall;
        peHigh = std::max(peHigh - kHighFalls * fall, peLow + leastWidth);
    } else {
        peLow += kLowRises * (pe - peLow);
        peHigh += kHighFalls * (pe - peHigh);
        if (peHigh - peLow < leastWidth) {
            peLow = pe - leastWidth * positionOf(pe);
            peHigh = peLow + leastWidth;
        }
    }
    peLow = std::max(peLow, 0.0F);
}

int granuleBitsOf(const MpaFrameHeader& header, int frameLength) {
    return 8 * (frameLength - sideBytesOf(header)) / header.granules();
}

BitBudget startBudget(const MpaStreamSetup& stream, int longLimitLines, int maxReservoirBytes) {
    constexpr float kLowPePerLine = 2.755F, kHighPePerLine = 3.045F; // 5% to either side of a ratio of 29 dB.
    const auto lines = static_cast<float>(longLimitLines * stream.channels);
    return {.id = stream.header.id,
            .vbr = stream.vbr,
            .meanGranuleBits = granuleBitsOf(stream.header, stream.frameLength),
            .maxGranuleBits = granuleBitsOf(stream.header, stream.frameLengths.back()),
            .maxReservoirBits = 8 * maxReservoirBytes,
            .reservoirBits = 0,
            .owedBits = 0,
            .range = {kLowPePerLine * lines, kHighPePerLine * lines},
            .peAverage = 0.5F};
}

void mpaL3ResetFrame(BitBudget& budget, int reservoirBytes) {
    (budget.vbr ? budget.owedBits : budget.reservoirBits) = 8 * reservoirBytes;
}

int mpaL3EncodeGranule(BitBudget& budget, const HuffmanTables& tables, Granule& granule) {
    const bool anyShort = std::ranges::any_of(granule.channels(), &GranuleChannel::isShort);
    const PeShares shares(granule);
    BitLimits left = granuleLimits(budget);
    const int target = std::max(targetBits(budget, shares.total(), anyShort ? kShortPolicy : kLongPolicy), left.least);
    if (!anyShort)
        budget.range.follow(shares.total());
    adaptThresholds(granule, shares, budget.peAverage * target);

    int usedBits = 0, huffmanBits = 0;
    float achievedPe = 0;
    for (int index = 0; index < granule.channelCount; ++index) {
        GranuleChannel& channel = granule.storage[index];
        achievedPe +=
            mpaL3QuantizeChannel(channel, limitsOfChannel(granule, index, left, budget.id), tables, budget.id);
        const int bits = channel.coding.part23Length;
        left = {left.least - bits, left.most - bits};
        usedBits += bits;
        huffmanBits += bits - channel.coding.part2Length;
    }

    if (huffmanBits > 0)
        budget.peAverage = 0.9F * budget.peAverage + 0.1F * achievedPe / huffmanBits;
    budget.reservoirBits = std::min(budget.reservoirBits + budget.meanGranuleBits - usedBits, kMaxSavedBits);
    return usedBits;
}

} // namespace vek::mpa::encoder
