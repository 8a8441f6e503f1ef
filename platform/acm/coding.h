// The compressed codings of WAV files. Each maps blocks of a fixed size to a fixed amount of 16-bit PCM.
#pragma once

#include <vek/wave_format.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

namespace vek::acm {

/// One direction of one stream: an object either encodes or decodes. No buffer needs any alignment.
class Coding {
public:
    Coding(const WAVEFORMATEX& format, size_t framesPerBlock)
        : channels(format.nChannels), blockBytes(format.nBlockAlign), blockFrames(framesPerBlock) {}
    virtual ~Coding() = default;

    virtual void encode(const uint8_t* pcm, size_t blocks, uint8_t* coded) = 0;

    /// Stops at the first damaged block, and returns how many came before it.
    virtual size_t decode(const uint8_t* coded, size_t blocks, uint8_t* pcm) = 0;

    size_t blockPcmBytes() const { return blockFrames * channels * sizeof(int16_t); }

    const size_t channels;
    const size_t blockBytes;
    const size_t blockFrames;
};

/// A coding that works on one block at a time.
class BlockCoding : public Coding {
public:
    using Coding::Coding;

    void encode(const uint8_t* pcm, size_t blocks, uint8_t* coded) final;
    size_t decode(const uint8_t* coded, size_t blocks, uint8_t* pcm) final;

private:
    /// `block` is filled with zeros beforehand.
    virtual void encodeBlock(const uint8_t* pcm, uint8_t* block) = 0;

    /// False when the block is damaged.
    virtual bool decodeBlock(const uint8_t* block, uint8_t* pcm) = 0;
};

/// The `cbSize` bytes that follow the record.
std::span<const uint8_t> extraBytes(const WAVEFORMATEX& format);

/// The frames per block that the first extra word states, or `capacity` when there is none. Nothing when the stated
/// count is below `least` or more than a block can hold.
std::optional<size_t> statedBlockFrames(const WAVEFORMATEX& format, size_t least, size_t capacity);

// These give null when the record's fields do not fit the coding.
std::unique_ptr<Coding> makeG711(const WAVEFORMATEX& format);
std::unique_ptr<Coding> makeImaAdpcm(const WAVEFORMATEX& format);
std::unique_ptr<Coding> makeMsAdpcm(const WAVEFORMATEX& format);
std::unique_ptr<Coding> makeGsm(const WAVEFORMATEX& format);

} // namespace vek::acm
