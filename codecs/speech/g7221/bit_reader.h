// Reads a frame's code words, each from its most significant bit. Bits beyond the frame are zeros, and touch no memory.
#pragma once

#include <cstdint>

namespace vek {

struct G7221BitReader {
    const uint16_t* wordPointer; ///< The next word to load.
    uint16_t currentWord;
    int16_t bitsLeftInWord;
    int16_t bitsRemaining; ///< Negative once more has been read than the frame holds.
    int16_t lastBit;
};

inline G7221BitReader g7221OpenFrame(const uint16_t* codeWords, int32_t bitCount) {
    return {codeWords, 0, 0, static_cast<int16_t>(bitCount), 0};
}

inline int g7221ReadBit(G7221BitReader& reader) {
    if (reader.bitsRemaining-- <= 0)
        return reader.lastBit = 0;
    if (reader.bitsLeftInWord == 0) {
        reader.currentWord = *reader.wordPointer++;
        reader.bitsLeftInWord = 16;
    }
    return reader.lastBit = static_cast<int16_t>(reader.currentWord >> --reader.bitsLeftInWord & 1);
}

/// The next `count` bits, 0 to 32, the first on top.
inline uint32_t g7221ReadBits(G7221BitReader& reader, int32_t count) {
    uint32_t bits = 0;
    for (int32_t i = 0; i < count; ++i)
        bits = bits << 1 | g7221ReadBit(reader);
    return bits;
}

} // namespace vek
