/*
 * Converts runs of samples through lookup tables, which are filled at compile time from the
 * single-sample functions of both laws.
 */
#include "codecs/speech/g711/g711.h"

#include "dsp/byte_order.h"

#include <array>

namespace vek {
namespace {

/// Neither law looks at the two lowest bits of a sample.
constexpr int kIgnoredBits = 2;

struct LawTables {
    std::array<uint8_t, (0x10000 >> kIgnoredBits)> codes;
    std::array<int16_t, 256> samples;
};

constexpr LawTables tabulate(uint8_t (*compress)(int32_t), int16_t (*expand)(uint8_t)) {
    LawTables tables{};
    for (size_t i = 0; i < tables.codes.size(); ++i)
        tables.codes[i] = compress(static_cast<int16_t>(i << kIgnoredBits));
    for (size_t code = 0; code < tables.samples.size(); ++code)
        tables.samples[code] = expand(static_cast<uint8_t>(code));
    return tables;
}

constexpr LawTables kMulaw = tabulate(g711CompressMulaw, g711ExpandMulaw);
constexpr LawTables kAlaw = tabulate(g711CompressAlaw, g711ExpandAlaw);

const LawTables& tablesOf(G711Law law) {
    return law == G711Law::A ? kAlaw : kMulaw;
}

} // namespace

void g711Compress(G711Law law, const void* pcm, size_t samples, uint8_t* codes) {
    const LawTables& tables = tablesOf(law);
    // Without the cast to unsigned, a negative sample would give a negative index. With it, -4
    // becomes 0xFFFC and picks entry 0x3FFF, the last.
    for (size_t i = 0; i < samples; ++i)
        codes[i] = tables.codes[static_cast<uint16_t>(loadSample(pcm, i)) >> kIgnoredBits];
}

void g711Expand(G711Law law, const uint8_t* codes, size_t samples, void* pcm) {
    const LawTables& tables = tablesOf(law);
    for (size_t i = 0; i < samples; ++i)
        storeSample(pcm, i, tables.samples[codes[i]]);
}

} // namespace vek
