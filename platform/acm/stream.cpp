/*
 * Picks the coding for a pair of formats and converts whole blocks between them. Opening settles
 * the direction once, by which side is PCM, and the block sizes of both sides follow from it.
 * Bytes past the last whole block are not converted and not counted as used.
 */
#include "platform/acm/stream.h"

namespace vek::acm {
namespace {

std::unique_ptr<Coding> makeCoding(const WAVEFORMATEX& format) {
    switch (format.wFormatTag) {
    case WAVE_FORMAT_ALAW:
    case WAVE_FORMAT_MULAW:
        return makeG711(format);
    case WAVE_FORMAT_IMA_ADPCM:
        return makeImaAdpcm(format);
    case WAVE_FORMAT_ADPCM:
        return makeMsAdpcm(format);
    case WAVE_FORMAT_GSM610:
        return makeGsm(format);
    default:
        return nullptr;
    }
}

bool isPcmSideOf(const WAVEFORMATEX& pcm, const WAVEFORMATEX& coded) {
    // The ADPCM factories divide by the channel count, so zero must be turned away here.
    return pcm.wFormatTag == WAVE_FORMAT_PCM && pcm.wBitsPerSample == 16 && pcm.nChannels > 0 &&
           pcm.nChannels == coded.nChannels && pcm.nSamplesPerSec == coded.nSamplesPerSec;
}

} // namespace

Stream::Stream(std::unique_ptr<Coding> coding, bool encodes) : _coding(std::move(coding)), _encodes(encodes) {}

std::optional<Stream> Stream::open(const WAVEFORMATEX& source, const WAVEFORMATEX& destination) {
    const bool encodes = isPcmSideOf(source, destination);
    if (!encodes && !isPcmSideOf(destination, source))
        return std::nullopt;
    // When both sides are PCM, the destination's tag finds no coding and nothing opens.
    auto coding = makeCoding(encodes ? destination : source);
    if (!coding)
        return std::nullopt;
    return Stream(std::move(coding), encodes);
}

size_t Stream::destinationSize(size_t sourceBytes) const {
    // Dividing first drops a partial block: 200 bytes of GSM hold 3 blocks of 65, which make 1920
    // bytes of PCM.
    return sourceBytes / sourceBlockBytes() * destinationBlockBytes();
}

Stream::Conversion Stream::convert(std::span<const uint8_t> source, uint8_t* destination) {
    const size_t blocks = source.size() / sourceBlockBytes();
    size_t done = blocks;
    if (_encodes)
        _coding->encode(source.data(), blocks, destination);
    else
        done = _coding->decode(source.data(), blocks, destination);
    const Result result = done == 0 && blocks > 0 ? RESULT_NOT_POSSIBLE : RESULT_OK;
    return {result, done * sourceBlockBytes(), done * destinationBlockBytes()};
}

} // namespace vek::acm
