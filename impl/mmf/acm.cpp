/*
 * Puts queues around a codec stream that works in whole blocks, so that callers may pass input and
 * take output in pieces of other sizes. `convert` queues the input, converts what it can, and
 * hands out what fits; the rest of both stays for later calls. The stream and its queues are
 * created together by `open` and released together by `close`.
 */
#include "impl/mmf/acm.h"

#include <qo/logger.h>

#include <algorithm>
#include <climits>

namespace vek::codec::impl {

unsigned ACMWrap::open(const WAVEFORMATEX& destination, const WAVEFORMATEX& source) {
    // The old stream goes first, so a failed open leaves the object closed.
    close();
    if (destination.nBlockAlign == 0 || source.nBlockAlign == 0) {
        QO_LOG(kDebug1, this) << "Invalid format";
        return acm::RESULT_INVALID_PARAMETER;
    }
    _stream = acm::Stream::open(source, destination);
    if (!_stream) {
        QO_LOG(kDebug1, this) << "acmStreamOpen failed, err=" << acm::RESULT_NOT_POSSIBLE;
        return acm::RESULT_NOT_POSSIBLE;
    }
    _input = qo::util::IPipeBuffer::New();
    _output = qo::util::IPipeBuffer::New();
    return acm::RESULT_OK;
}

void ACMWrap::close() {
    _stream.reset();
    _input.reset();
    _output.reset();
}

ACMWrap::Result ACMWrap::convert(const void* in, unsigned inBytes, void* out, unsigned outBytes) {
    if (!opened()) {
        QO_LOG(kDebug1, this) << "stream not open";
        return {acm::RESULT_NOT_OPEN, 0, 0};
    }
    _input->write(in, inBytes);
    // An error is reported only if no output is waiting. The input counts as taken in either case,
    // so the caller must not send it again.
    if (const acm::Result error = convertWholeBlocks(); error && _output->size() == 0) {
        QO_LOG(kDebug1, this) << "acmStreamConvert err=" << error;
        return {error, inBytes, 0};
    }
    return {acm::RESULT_OK, inBytes, _output->read(out, outBytes)};
}

// Output that has already been converted is kept.
void ACMWrap::dropInput() {
    if (opened())
        _input->resize(0);
}

acm::Result ACMWrap::convertWholeBlocks() {
    for (;;) {
        const size_t room = _stream->destinationSize(_input->size());
        if (room == 0)
            return acm::RESULT_OK;
        if (room > UINT_MAX)
            return acm::RESULT_NOT_POSSIBLE;
        // Room is reserved for the largest result, and the unused part is given back before the
        // next round.
        const auto done = _stream->convert({_input->data(), _input->size()}, _output->grow(room));
        _output->shrink(room - done.destinationBytesUsed);
        _input->drop(done.sourceBytesUsed);
        if (done.result) {
            QO_LOG(kDebug1, this) << "acmStreamConvert err=" << done.result;
            // Drops a block, so the loop moves on, and damage does not reach the caller as an
            // error.
            silenceDamagedBlock();
        }
    }
}

/// The block at the front of the input could not be decoded. Only decoding finds damage, so zeros are silence.
void ACMWrap::silenceDamagedBlock() {
    const size_t bytes = _stream->destinationBlockBytes();
    // A full block of output keeps the audio after the damage at its proper time.
    std::fill_n(_output->grow(bytes), bytes, 0);
    _input->drop(_stream->sourceBlockBytes());
}

} // namespace vek::codec::impl
