/*
 * Computes the CRC of a frame from a table, up to eight bits a step, with the highest bit first.
 * The register passes from the header to the protected bits behind the CRC word.
 */
#include "codecs/mpa/common/crc.h"

#include "codecs/mpa/common/dimensions.h"
#include "dsp/constant_math.h"

namespace vek {
namespace {

constexpr uint32_t kPolynomial = 0x8005;

// What a byte leaves in the register after eight shifts; byte 1 leaves 0x8005. Bits above the 16th
// fall away on return.
constexpr auto kRemainders = constant::tabulate<uint16_t, 256>([](int byte) {
    uint32_t crc = byte << 8;
    for (int bit = 0; bit < 8; ++bit)
        crc = crc << 1 ^ (crc & 0x8000 ? kPolynomial : 0);
    return crc;
});

/// Takes in up to eight bits.
uint16_t update(uint16_t crc, uint32_t bits, int count) {
    // `bits` must have nothing set above `count`. A count of 0 looks up entry 0 and leaves the
    // register as it was.
    return static_cast<uint16_t>(crc << count ^ kRemainders[crc >> (16 - count) ^ bits]);
}

} // namespace

uint16_t mpaCrcUpdate16(uint16_t crc, uint32_t value) {
    return update(update(crc, value >> 8 & 0xFF, 8), value & 0xFF, 8);
}

uint16_t mpaCrcUpdateBits(uint16_t crc, BitReader reader, size_t count) {
    for (; count >= 8; count -= 8)
        crc = update(crc, reader.read(8), 8);
    const int rest = static_cast<int>(count);
    return update(crc, reader.read(rest), rest);
}

uint16_t mpaFrameCrc(std::span<const uint8_t> frame, size_t protectedBits) {
    BitReader reader(frame);
    // All 32 header bits are read, but only the low 16 enter the register.
    const uint16_t crc = mpaCrcUpdate16(kMpaCrcStart, reader.read(8 * mpa::kHeaderBytes));
    reader.skip(8 * mpa::kCrcBytes);
    return mpaCrcUpdateBits(crc, reader, protectedBits);
}

// Call this once the header and the protected bits are final. The old content of the CRC word does
// not matter.
void mpaStoreFrameCrc(std::span<uint8_t> frame, size_t protectedBits) {
    BitWriter(frame.subspan(mpa::kHeaderBytes)).write(mpaFrameCrc(frame, protectedBits), 8 * mpa::kCrcBytes);
}

} // namespace vek
