#include "codecs/speech/g729/fixed_codebook.h"

#include "codecs/speech/g729/random.h"

#include <algorithm>

namespace vek::g729 {
namespace {

constexpr int bitsOf(int32_t word, int lowest, int count) {
    return word >> lowest & ((1 << count) - 1);
}

/// At 6.4 and 8 kbit/s a set bit makes its pulse positive.
float signOf(int32_t signs, int pulse) {
    return bitsOf(signs, pulse, 1) ? 1 : -1;
}

void addPulses8k(int32_t positions, int32_t signs, Subframe& vector) {
    for (int pulse = 0; pulse < 3; ++pulse)
        vector[positionOf(pulse, bitsOf(positions, 3 * pulse, 3))] = signOf(signs, pulse);
    vector[positionOf(3 + bitsOf(positions, 9, 1), bitsOf(positions, 10, 3))] = signOf(signs, 3);
}

void addPulses6k4(int32_t positions, int32_t signs, Subframe& vector) {
    vector[kFirstPulsePositions6k4[bitsOf(positions, 0, 4)]] += signOf(signs, 0);
    vector[kSecondPulsePositions6k4[bitsOf(positions, 4, 5)]] += signOf(signs, 1);
}

/// Only the first pulse of an 11.8 kbit/s track has a sign bit. The sign turns wherever the next one lies further on.
void addTrack(int32_t word, int pulses, int track, Subframe& vector) {
    int slot = bitsOf(word, 0, 3);
    float sign = bitsOf(word, 3, 1) ? -1 : 1;
    vector[positionOf(track, slot)] += sign;
    for (int pulse = 1; pulse < pulses; ++pulse) {
        const int nextSlot = bitsOf(word, 1 + 3 * pulse, 3);
        sign = nextSlot > slot ? -sign : sign;
        slot = nextSlot;
        vector[positionOf(track, slot)] += sign;
    }
}

/// A backward frame has a third pulse on two neighbouring tracks, and its words start with those.
void addPulses11k8(const PulseWords& words, LpcMode lpcMode, Subframe& vector) {
    const bool backward = lpcMode == LpcMode::Backward;
    const int firstTrack = backward ? std::min(bitsOf(words[0], 10, 3), kTracks - 1) : 0;
    for (int i = 0; i < kTracks; ++i)
        addTrack(words[i], backward && i < 2 ? 3 : 2, (firstTrack + i) % kTracks, vector);
}

} // namespace

Subframe decodeFixedVector(const PulseWords& words, G729FrameType type, LpcMode lpcMode) {
    Subframe vector{};
    if (type == G729_FRAME_8K)
        addPulses8k(words[0], words[1], vector);
    else if (type == G729_FRAME_6K4)
        addPulses6k4(words[0], words[1], vector);
    else
        addPulses11k8(words, lpcMode, vector);
    return vector;
}

PulseWords randomPulseWords(G729FrameType type, uint16_t& seed) {
    PulseWords words{};
    std::generate_n(words.begin(), type == G729_FRAME_11K8 ? kTracks : 2, [&] { return nextRandom(seed); });
    return words;
}

} // namespace vek::g729
