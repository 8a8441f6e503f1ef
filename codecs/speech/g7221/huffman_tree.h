// The decoding form of a Huffman code, made from its code table at compile time.
#pragma once

#include "codecs/speech/g7221/bit_reader.h"
#include "codecs/speech/g7221/huffman_codes.h"

#include <cstddef>

namespace vek::g7221 {

/// For a 0 and for a 1: the next node, or, when not positive, the negated index that has been read. Node 0 is the root.
using TreeNode = std::array<int16_t, 2>;

template <size_t kCodes>
constexpr std::array<TreeNode, kCodes - 1> treeOf(const std::array<Code, kCodes>& codes) {
    std::array<TreeNode, kCodes - 1> tree{};
    int16_t nodes = 1;
    // Downwards, so that a shared code ends up with its lowest index.
    for (int index = kCodes - 1; index >= 0; --index) {
        int node = 0;
        for (int bit = codes[index].length - 1; bit > 0; --bit) {
            int16_t& next = tree[node][codes[index].bits >> bit & 1];
            if (next == 0)
                next = nodes++;
            node = next;
        }
        tree[node][codes[index].bits & 1] = static_cast<int16_t>(-index);
    }
    return tree;
}

inline int readCode(G7221BitReader& reader, const TreeNode* tree) {
    int node = 0;
    do
        node = tree[node][g7221ReadBit(reader)];
    while (node > 0);
    return -node;
}

} // namespace vek::g7221
