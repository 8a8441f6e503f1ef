// Converts between 16-bit PCM and the compressed codings of WAV files: mu-law, A-law, IMA ADPCM, MS ADPCM, GSM 6.10.
#pragma once

#include "platform/acm/coding.h"

namespace vek::acm {

/// The codes that the Windows audio compression manager gives in the same cases, so that logs read alike.
enum Result : unsigned {
    RESULT_OK = 0,
    RESULT_NOT_OPEN = 5,
    RESULT_INVALID_PARAMETER = 11,
    RESULT_NOT_POSSIBLE = 512,
};

class Stream {
public:
    struct Conversion {
        Result result;
        size_t sourceBytesUsed;
        size_t destinationBytesUsed;
    };

    /// One format must be 16-bit PCM and the other a known coding of the same rate and channels; otherwise there is no
    /// stream. Each record is followed in memory by its `cbSize` extra bytes.
    static std::optional<Stream> open(const WAVEFORMATEX& source, const WAVEFORMATEX& destination);

    /// What the whole blocks within `sourceBytes` come to.
    size_t destinationSize(size_t sourceBytes) const;

    /// Converts the whole blocks of `source`, up to the first damaged one, into room of `destinationSize` bytes. It is
    /// an error when the damaged block is the first.
    Conversion convert(std::span<const uint8_t> source, uint8_t* destination);

    size_t sourceBlockBytes() const { return _encodes ? _coding->blockPcmBytes() : _coding->blockBytes; }
    size_t destinationBlockBytes() const { return _encodes ? _coding->blockBytes : _coding->blockPcmBytes(); }

private:
    Stream(std::unique_ptr<Coding> coding, bool encodes);

    std::unique_ptr<Coding> _coding;
    bool _encodes;
};

} // namespace vek::acm
