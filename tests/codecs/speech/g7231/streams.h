// G.723.1 streams in memory, and the engine set up as a host would.
#pragma once

#include "codecs/speech/g7231/g7231.h"
#include "tests/support/files.h"

#include <string>

namespace vek::test {

/// One entry a frame; an erased frame is empty.
using Frames = std::vector<Bytes>;

/// The frames of one of the standard's streams, such as "encoded_6k3", and the samples expected from them.
Frames standardStream(const std::string& name);
Pcm standardOutput(const std::string& name);

/// How many leading elements are equal.
template <class Element>
size_t firstDifference(const std::vector<Element>& a, const std::vector<Element>& b) {
    return std::ranges::mismatch(a, b).in1 - a.begin();
}

// The work blocks of these two begin full of `filler`.

class Encoder : public OwnedState<G7231EncoderState> {
public:
    explicit Encoder(uint8_t filler = 0);
    Frames encode(PcmView pcm, g7231::Rate rate = g7231::Rate::Kbit6k3);
};

class Decoder : public OwnedState<G7231DecoderState> {
public:
    explicit Decoder(uint8_t filler = 0);
    Pcm decode(const Frames& frames);
};

} // namespace vek::test
