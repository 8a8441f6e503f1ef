// The threshold calculation partitions of psychoacoustic model 2 (ISO/IEC 11172-3 annex D), in all three layers.
#pragma once

#include "codecs/mpa/encoder/line_runs.h"

#include <array>
#include <span>

namespace vek::mpa::encoder {

/// At least as many as any layer has, and a whole number of vectors.
inline constexpr int kMaxPartitions = 72;

using PartitionValues = std::array<float, kMaxPartitions>;

/// The share of a masker's energy that masks at another critical-band rate. Both rates are in bark.
float mpaPsySpreadingFunction(float maskerBark, float maskeeBark, int layer);

/// A spectrum cut into runs of lines, and how much each run masks the others.
class Partitions {
public:
    /// Takes the width in lines and the critical-band rate of each partition.
    void build(std::span<const uint8_t> widths, std::span<const float> barks, int layer);

    int count() const { return _count; }
    LineRun lines(int partition) const { return {_edges[partition], _edges[partition + 1]}; }

    /// The reciprocal of what `spread` gives a partition when all hold 1.
    float spreadingNorm(int partition) const { return _spreadingNorm[partition]; }

    /// The sum of each partition's terms. `term(first)` gives those of the eight lines from `first`.
    template <class Term>
    PartitionValues sum(const Term& term) const {
        PartitionValues sums{};
        for (int partition = 0; partition < _count; ++partition)
            sums[partition] = sumOver(lines(partition), term);
        return sums;
    }

    /// The convolution of `values` with the spreading function.
    PartitionValues spread(const PartitionValues& values) const {
        std::array<F32x8, kMaxPartitions / kLanes> sums{};
        for (int masker = 0; masker < _count; ++masker)
            for (size_t i = 0; i < sums.size(); ++i)
                sums[i] += values[masker] * lanesAt(_spreadingMatrix[masker], kLanes * i);
        return std::bit_cast<PartitionValues>(sums);
    }

    /// Gives every line the value of its partition.
    template <size_t Size>
    void fillLines(const PartitionValues& values, std::array<float, Size>& paddedLines) const {
        for (int partition = 0; partition < _count; ++partition)
            for (int first = _edges[partition]; first < _edges[partition + 1]; first += kLanes)
                storeVector(&paddedLines[first], F32x8{} + values[partition]);
    }

private:
    alignas(F32x8) std::array<PartitionValues, kMaxPartitions> _spreadingMatrix; ///< By masker, then by maskee.
    PartitionValues _spreadingNorm;
    std::array<int, kMaxPartitions + 1> _edges;
    int _count;
};

} // namespace vek::mpa::encoder
