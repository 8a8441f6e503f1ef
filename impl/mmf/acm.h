#pragma once

#include "platform/acm/stream.h"

#include <qo/util.h>

namespace vek::codec::impl {

/// Compresses or expands WAV data that comes and goes in pieces of any size.
class ACMWrap {
public:
    struct Result {
        unsigned error; ///< An `acm::Result`.
        unsigned consumed;
        unsigned produced;
    };

    /// Returns an `acm::Result`. Each record is followed in memory by its `cbSize` extra bytes.
    unsigned open(const WAVEFORMATEX& destination, const WAVEFORMATEX& source);

    /// Drops whatever is still held.
    void close();
    bool opened() const { return _stream.has_value(); }

    /// Takes all of `in`, converts the whole blocks held, and delivers up to `outBytes`. Either buffer may be null with
    /// a size of 0. A damaged block is logged and becomes silence of its length, so that what follows keeps its time.
    Result convert(const void* in, unsigned inBytes, void* out, unsigned outBytes);

    /// Forgets the input that has not been converted, so that the next byte begins a block.
    void dropInput();

private:
    acm::Result convertWholeBlocks();
    void silenceDamagedBlock();

    std::optional<acm::Stream> _stream;
    boost::shared_ptr<qo::util::IPipeBuffer> _input;
    boost::shared_ptr<qo::util::IPipeBuffer> _output;
};

} // namespace vek::codec::impl
