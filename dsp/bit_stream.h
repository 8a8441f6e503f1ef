// Bit fields in a byte buffer, most significant bit first. Neither class touches a byte outside its buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

namespace vek {

/// Bits past the end of the buffer read as zeros.
class BitReader {
public:
    BitReader() = default;
    explicit BitReader(std::span<const uint8_t> bytes) : _bytes(bytes) {}

    /// At least 57 of the coming bits, the next one on top.
    uint64_t window() const {
        const size_t first = _position / 8;
        uint64_t word = 0;
        if (first + sizeof word <= _bytes.size()) [[likely]]
            std::memcpy(&word, _bytes.data() + first, sizeof word);
        else
            for (size_t i = first; i < _bytes.size(); ++i)
                word |= uint64_t{_bytes[i]} << (8 * (i - first));
        return __builtin_bswap64(word) << (_position % 8);
    }

    /// The next `count` bits, 0 to 32, without moving on.
    uint32_t peek(int count) const { return static_cast<uint32_t>(window() >> 32 >> (32 - count)); }

    uint32_t read(int count) {
        const uint32_t bits = peek(count);
        skip(count);
        return bits;
    }

    bool readFlag() { return read(1) != 0; }
    void skip(size_t count) { _position += count; }
    void seek(size_t position) { _position = position; }

    /// In bits from the start of the buffer.
    size_t position() const { return _position; }

    /// Negative once the reader has run past the end.
    ptrdiff_t bitsLeft() const { return static_cast<ptrdiff_t>(8 * _bytes.size() - _position); }

private:
    std::span<const uint8_t> _bytes;
    size_t _position = 0;
};

/// Bits past the end of the buffer are counted and dropped.
class BitWriter {
public:
    BitWriter() = default;
    explicit BitWriter(std::span<uint8_t> bytes) : _bytes(bytes) {}

    /// Goes on `position` bits into the buffer. The bits before it stay as they are.
    BitWriter(std::span<uint8_t> bytes, size_t position)
        : _bytes(bytes), _written(position / 8), _pendingBits(static_cast<int>(position % 8)) {
        if (_pendingBits > 0 && _written < _bytes.size())
            _pending = _bytes[_written] >> (8 - _pendingBits);
    }

    /// Appends the low `count` bits of `value`, 0 to 32. A byte reaches the buffer when it is complete.
    void write(uint32_t value, int count) {
        _pending = _pending << count | (value & ((uint64_t{1} << count) - 1));
        for (_pendingBits += count; _pendingBits >= 8; ++_written) {
            _pendingBits -= 8;
            if (_written < _bytes.size())
                _bytes[_written] = static_cast<uint8_t>(_pending >> _pendingBits);
        }
    }

    /// Like `write` for a value that has no more than `count` bits, 0 to 56. It is several times faster because it
    /// stores a whole word, which may clear the next eight bytes of the buffer.
    void writeAhead(uint64_t value, int count) {
        _pending = _pending << count | value;
        _pendingBits += count;
        if (_written + sizeof _pending > _bytes.size()) [[unlikely]]
            return write(0, 0);
        const uint64_t word = __builtin_bswap64(_pending << (63 - _pendingBits) << 1);
        std::memcpy(_bytes.data() + _written, &word, sizeof word);
        _written += _pendingBits >> 3;
        _pendingBits &= 7;
    }

    /// Completes the last byte with zeros.
    void flush() { write(0, -_pendingBits & 7); }

    /// In bits from the start of the buffer.
    size_t position() const { return 8 * _written + _pendingBits; }

private:
    std::span<uint8_t> _bytes;
    size_t _written = 0;
    uint64_t _pending = 0;
    int _pendingBits = 0;
};

} // namespace vek
