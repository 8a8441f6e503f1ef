// G.723.1 states with their work blocks, and streams of frames.
#pragma once

#include "codecs/speech/g7231/g7231.h"
#include "tests/support/files.h"

#include <cstring>
#include <string>

namespace vek::test {

/// One entry a frame; an erased frame is empty.
using Frames = std::vector<Bytes>;

/// The frames of one of the test vectors, and what they decode to.
Frames vectorFrames(const std::string& name);
Pcm vectorOutput(const std::string& name);

/// How many leading elements are equal.
template <class Element>
size_t firstDifference(const std::vector<Element>& a, const std::vector<Element>& b) {
    return std::ranges::mismatch(a, b).in1 - a.begin();
}

/// An initialised state whose work block is misaligned and, like the state before its init, full of `filler`.
template <class State, CodecStatus (*kInit)(State*)>
struct Coder {
    explicit Coder(uint8_t filler = 0) : block(1 + kG7231WorkBlockBytes, filler) {
        std::memset(&state, filler, sizeof state);
        state.scratch.base = &block[1];
        kInit(&state);
    }

    Bytes block;
    State state;
};

struct Encoder : Coder<G7231EncoderState, g7231EncoderInit> {
    using Coder::Coder;
    Frames encode(PcmView pcm, g7231::Rate rate = g7231::Rate::Kbit6k3);
};

struct Decoder : Coder<G7231DecoderState, g7231DecoderInit> {
    using Coder::Coder;
    Pcm decode(const Frames& frames);
};

} // namespace vek::test
