#include "codecs/mpa/decoder/frame_sync.h"

#include "codecs/mpa/common/crc.h"
#include "dsp/byte_order.h"

#include <algorithm>

namespace vek {
namespace {

using Bytes = std::span<const uint8_t>;

/// Sync, version, layer and sample rate: what all headers of a stream have in common. They lie in three bytes.
constexpr uint32_t kStreamBits = 0xFFFE0C00;
constexpr uint32_t kBitrateBits = 0x0000F000;
constexpr size_t kLookAheadBytes = 3;

/// How far behind a free-format header the next one is waited for.
constexpr size_t kFreeFormatPatience = 1800;

/// What a header turns out to be. `MPA_STATUS_NO_FRAME` is a false sync.
struct Verdict {
    MpaStatus status;
    size_t frameBytes = 0;
};

bool startsLike(const uint8_t* bytes, uint32_t header, uint32_t mask) {
    const uint32_t start = uint32_t{bytes[0]} << 24 | bytes[1] << 16 | bytes[2] << 8;
    return ((start ^ header) & mask) == 0;
}

/// The bytes behind the CRC word that it covers. In Layer II their number depends on their content, so they are checked
/// as they are read.
size_t protectedBytes(const MpaFrameHeader& header) {
    if (header.layer == 3)
        return header.sideInfoBytes();
    const int allocations = mpa::kSubbands + (header.channels() - 1) * header.intensityBound();
    return allocations / 2;
}

bool hasHeaderCrc(const MpaFrameHeader& header) {
    return header.protection && header.layer != 2;
}

bool holdsCrcRun(const MpaFrameHeader& header, Bytes frame) {
    return !hasHeaderCrc(header) || frame.size() >= header.headerBytes() + protectedBytes(header);
}

/// True also for a frame that has no such CRC.
bool mpaCheckHeaderCrc(const MpaFrameHeader& header, Bytes frame) {
    if (!hasHeaderCrc(header))
        return true;
    const int streamCrc = frame[mpa::kHeaderBytes] << 8 | frame[mpa::kHeaderBytes + 1];
    return mpaFrameCrc(frame, 8 * protectedBytes(header)) == streamCrc;
}

Verdict judgeFixedBitrate(const MpaFrameHeader& header, Bytes input, bool firstFrame) {
    const size_t frameBytes = header.frameBytes();
    if (input.size() < frameBytes + (firstFrame ? kLookAheadBytes : 0))
        return {MPA_STATUS_NEED_MORE_DATA};
    if (firstFrame && !startsLike(&input[frameBytes], header.pack(), kStreamBits))
        return {MPA_STATUS_NO_FRAME};
    const Bytes frame = input.first(frameBytes);
    if (!holdsCrcRun(header, frame) || !mpaCheckHeaderCrc(header, frame))
        return {MPA_STATUS_NO_FRAME};
    return {MPA_STATUS_OK, frameBytes};
}

size_t paddingBytes(const MpaFrameHeader& header) {
    return header.padding ? header.unitBytes() : 0;
}

/// A free-format frame ends where the next one begins. Audio data looks like that header about once in 2 MB, so the
/// place that the stream's settled length points to is tried first.
Verdict findFreeFormatEnd(const MpaFrameHeader& header, Bytes input, size_t settledLength) {
    const uint32_t word = header.pack();
    const auto endsAt = [&](size_t end) { return startsLike(&input[end], word, kStreamBits | kBitrateBits); };
    if (settledLength >= mpa::kHeaderBytes) {
        const size_t end = settledLength + paddingBytes(header);
        if (end + mpa::kHeaderBytes > input.size())
            return {MPA_STATUS_NEED_MORE_DATA};
        if (endsAt(end))
            return {MPA_STATUS_OK, end};
    }
    for (size_t end = mpa::kHeaderBytes; end + mpa::kHeaderBytes <= input.size(); ++end)
        if (endsAt(end))
            return {MPA_STATUS_OK, end};
    return {input.size() <= mpa::kHeaderBytes + kFreeFormatPatience ? MPA_STATUS_NEED_MORE_DATA : MPA_STATUS_NO_FRAME};
}

Verdict judgeFreeFormat(const MpaFrameHeader& header, Bytes input, const MpaSyncState& state) {
    if (!holdsCrcRun(header, input))
        return {MPA_STATUS_NEED_MORE_DATA};
    if (!mpaCheckHeaderCrc(header, input))
        return {MPA_STATUS_NO_FRAME};
    if (!state.header.freeFormat())
        return {MPA_STATUS_BAD_FRAME};
    const Verdict verdict = findFreeFormatEnd(header, input, state.freeFormatLength.settled);
    if (verdict.status == MPA_STATUS_OK && !holdsCrcRun(header, input.first(verdict.frameBytes)))
        return {MPA_STATUS_NO_FRAME};
    return verdict;
}

void accept(MpaSyncState& state, const MpaFrameHeader& header, size_t frameBytes) {
    state.header = header;
    if (!header.freeFormat())
        return;
    auto& [last, settled] = state.freeFormatLength;
    const size_t length = frameBytes - paddingBytes(header);
    if (length == last)
        settled = length;
    last = length;
}

} // namespace

size_t mpaDetectId3v2(Bytes input) {
    constexpr std::array<uint8_t, 3> kSignature{'I', 'D', '3'};
    if (input.size() < kId3v2HeaderBytes || !std::equal(kSignature.begin(), kSignature.end(), input.begin()))
        return 0;
    const uint8_t version = input[3], revision = input[4];
    if (version == 0xFF || revision == 0xFF)
        return 0;
    size_t size = 0;
    for (const uint8_t sevenBits : input.first(kId3v2HeaderBytes).last(4)) {
        if (sevenBits >= 0x80)
            return 0;
        size = size << 7 | sevenBits;
    }
    return kId3v2HeaderBytes + size;
}

MpaFrameSearch mpaParseHeader(MpaSyncState& state, Bytes input) {
    const uint32_t expected = state.lastHeader ? state.lastHeader->pack() : mpa::kSyncBits;
    const uint32_t mask = state.lastHeader ? kStreamBits : mpa::kSyncBits;
    size_t start = 0;
    for (; start + mpa::kHeaderBytes <= input.size(); ++start) {
        if (!startsLike(&input[start], expected, mask))
            continue;
        const auto header = MpaFrameHeader::unpack(loadBigEndian32(&input[start]));
        if (!header.valid())
            continue;
        state.candidate = header;
        const Bytes rest = input.subspan(start);
        const auto [status, frameBytes] = header.freeFormat() ? judgeFreeFormat(header, rest, state)
                                                              : judgeFixedBitrate(header, rest, !state.lastHeader);
        if (status == MPA_STATUS_OK) {
            accept(state, header, frameBytes);
            return {status, start, rest.first(frameBytes)};
        }
        if (status != MPA_STATUS_NO_FRAME)
            return {status, status == MPA_STATUS_BAD_FRAME ? start + 1 : start};
    }
    return {MPA_STATUS_NO_FRAME, start};
}

} // namespace vek
