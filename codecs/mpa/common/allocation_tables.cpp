/*
 * Builds the Layer II bit-allocation tables at compile time and picks the one that fits a frame
 * header. Each table is put together from runs of subbands that share a row, and a row maps an
 * allocation code to a quantization class. The selection goes by the header's id, then by the bit
 * rate of one channel, then by the sample rate.
 */
#include "codecs/mpa/common/allocation_tables.h"

#include <initializer_list>

namespace vek::mpa {
namespace {

// A field of 4 bits has 16 codes, one of 3 bits has 8. Entry 0 is a filler, as code 0 has no
// class. Here code 2 gives class 2, which has 7 steps.
constexpr SubbandAllocation kRowA{4, {0, 0, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}};
constexpr SubbandAllocation kRowB{4, {0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 16}};
constexpr SubbandAllocation kRowC{3, {0, 0, 1, 2, 3, 4, 5, 16}};
constexpr SubbandAllocation kRowD{2, {0, 0, 1, 16}};
constexpr SubbandAllocation kRowE{4, {0, 0, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}};
constexpr SubbandAllocation kRowF{3, {0, 0, 1, 3, 4, 5, 6, 7}};
constexpr SubbandAllocation kRowG{4, {0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}};
constexpr SubbandAllocation kRowH{2, {0, 0, 1, 3}};

struct Run {
    int subbands;
    SubbandAllocation row;
};

// Appends the runs from subband 0 up, so `sblimit` ends as their sum: 3 + 8 + 12 + 4 = 27 for
// `kTableB2a`. Subbands behind it keep a width of 0.
constexpr AllocationTable makeTable(std::initializer_list<Run> runs) {
    AllocationTable table{};
    for (const Run& run : runs)
        for (int i = 0; i < run.subbands; ++i)
            table.subbands[table.sblimit++] = run.row;
    return table;
}

// ISO/IEC 11172-3 Tables B.2a to B.2d.
constexpr auto kTableB2a = makeTable({{3, kRowA}, {8, kRowB}, {12, kRowC}, {4, kRowD}});
constexpr auto kTableB2b = makeTable({{3, kRowA}, {8, kRowB}, {12, kRowC}, {7, kRowD}});
constexpr auto kTableB2c = makeTable({{2, kRowE}, {6, kRowF}});
constexpr auto kTableB2d = makeTable({{2, kRowE}, {10, kRowF}});

// ISO/IEC 13818-3 Table B.1.
constexpr auto kTableLowRates = makeTable({{4, kRowG}, {7, kRowF}, {19, kRowH}});

} // namespace

const AllocationTable& fullRateAllocationTable(int sampleRate) {
    return sampleRate == 48000 ? kTableB2a : kTableB2b;
}

} // namespace vek::mpa

namespace vek {

const mpa::AllocationTable* mpaSelectLayer2AllocTable(const MpaFrameHeader& header) {
    if (header.id == 0)
        return &mpa::kTableLowRates;
    const int kbpsPerChannel = header.bitrate() / header.channels();
    if (kbpsPerChannel > 192)
        return nullptr;
    // Free format is tested before the lower limits, so a low rate cannot send it to a smaller
    // table.
    if (kbpsPerChannel > 80 || header.freeFormat())
        return &mpa::fullRateAllocationTable(header.sampleRate());
    if (kbpsPerChannel > 48)
        return &mpa::kTableB2a;
    return header.sampleRate() == 32000 ? &mpa::kTableB2d : &mpa::kTableB2c;
}

} // namespace vek
