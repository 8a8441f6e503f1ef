// Files built by hand, and ways to read them.
#pragma once

#include "tests/support/memory_file.h"
#include "tests/support/signals.h"

#include <vek/mmf.h>

#include <string_view>

namespace vek::test {

// The left side is taken by value, so a chain of sums or a moved operand can keep growing one
// buffer.
inline Bytes operator+(Bytes left, const Bytes& right) {
    left.insert(left.end(), right.begin(), right.end());
    return left;
}

inline Bytes ascii(std::string_view text) {
    return {text.begin(), text.end()};
}

inline Bytes littleEndian32(uint32_t value) {
    return {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
}

// Swapping first lets the function above do the splitting: 0x14 becomes 0, 0, 0, 0x14.
inline Bytes bigEndian32(uint32_t value) {
    return littleEndian32(__builtin_bswap32(value));
}

inline Bytes firstBytes(const Bytes& bytes, size_t count) {
    return {bytes.begin(), bytes.begin() + std::min(count, bytes.size())};
}

// The size leaves out the pad byte that follows odd data: 3 bytes are stored with a size of 3 but
// take up 12 with header and pad.
inline Bytes chunk(std::string_view code, const Bytes& data) {
    return ascii(code) + littleEndian32(data.size()) + data + Bytes(data.size() % 2);
}

// The RIFF size includes the four letters of the form type.
inline Bytes riffWave(const Bytes& chunks) {
    return chunk("RIFF", ascii("WAVE") + chunks);
}

/// A "fmt " chunk of the record's first `size` bytes.
inline Bytes formatChunk(const WAVEFORMATEX& format, size_t size = sizeof(WAVEFORMATEX)) {
    // Copies the record as it lies in memory, so `size` must stay within the object.
    const auto* bytes = reinterpret_cast<const uint8_t*>(&format);
    return chunk("fmt ", Bytes(bytes, bytes + size));
}

// The header takes 12 bytes, and each record adds 4 for its length. Unlike in RIFF, numbers are
// big-endian and nothing is padded.
inline Bytes kdxFile(uint32_t type, uint32_t interleave, const std::vector<Bytes>& records) {
    Bytes file = ascii("KDXF") + bigEndian32(type) + bigEndian32(interleave);
    for (const Bytes& record : records)
        file = std::move(file) + bigEndian32(record.size()) + record;
    return file;
}

/// Null when it does not open.
inline boost::shared_ptr<mmf::IMMFileSource> openSource(boost::shared_ptr<qo::func::IIO> io, mmf::MMFileType type) {
    auto source = mmf::IMMFileSource::New(std::move(io), type);
    return source->open() ? source : nullptr;
}

/// All the PCM of a file; none when it does not open.
inline Bytes audioOf(const Bytes& file, mmf::MMFileType type = mmf::MM_FILE_TYPE_AUTO) {
    // The source stays in a local variable because it must outlive the reading.
    const auto source = openSource(MemoryFile::New(file), type);
    return source ? readToEnd(*source->source()) : Bytes{};
}

} // namespace vek::test
