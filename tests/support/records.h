// Streams of speech frames, as the test vectors and the fuzzers' inputs hold them.
#pragma once

#include "tests/support/signals.h"

namespace vek::test {

/// Cuts a stream into records whose first byte tells their whole length, at least 1, and leaves out a last one that is
/// incomplete. Each lies in a buffer of exactly its size, so that the address sanitizer sees any byte too many.
template <class LengthOf>
std::vector<Bytes> cutRecords(std::span<const uint8_t> stream, const LengthOf& lengthOf, size_t most = SIZE_MAX) {
    std::vector<Bytes> records;
    while (records.size() < most && !stream.empty()) {
        const size_t length = lengthOf(stream.front());
        if (length > stream.size())
            break;
        records.emplace_back(stream.data(), stream.data() + length);
        stream = stream.subspan(length);
    }
    return records;
}

} // namespace vek::test
