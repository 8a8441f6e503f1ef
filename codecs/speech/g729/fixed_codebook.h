// The algebraic codebooks: from a subframe's pulse words to its vector. G.729 clause 3.8, Annexes D and E.
#pragma once

#include "codecs/speech/g729/frame_format.h"

namespace vek::g729 {

// Track t holds the positions t, t + 5, ..., t + 35. A pulse's slot is its place on its track.
inline constexpr int kTracks = 5;
inline constexpr int kSlots = kSubframeSamples / kTracks;

constexpr int positionOf(int track, int slot) {
    return kTracks * slot + track;
}

constexpr int trackOf(int position) {
    return position % kTracks;
}

constexpr int slotOf(int position) {
    return position / kTracks;
}

// The positions of the two pulses at 6.4 kbit/s, by their Gray codes.
inline constexpr std::array<uint8_t, 16> kFirstPulsePositions6k4{1,  3,  8,  6,  18, 16, 11, 13,
                                                                 38, 36, 31, 33, 21, 23, 28, 26};
inline constexpr std::array<uint8_t, 32> kSecondPulsePositions6k4{0,  2,  5,  4,  12, 10, 7,  9,  25, 24, 20,
                                                                  22, 14, 15, 19, 17, 36, 31, 21, 26, 1,  6,
                                                                  16, 11, 27, 29, 32, 30, 39, 37, 34, 35};

/// Only the bits that a word's field has are looked at.
Subframe decodeFixedVector(const PulseWords& words, G729FrameType type, LpcMode lpcMode);

/// The words of an erased subframe.
PulseWords randomPulseWords(G729FrameType type, uint16_t& seed);

} // namespace vek::g729
