#include "impl/mmf/mpeg_source.h"

#include "codecs/mpa/decoder/decoder.h"
#include "codecs/mpa/decoder/frame_sync.h"
#include "impl/mmf/wave_chunks.h"

#include <qo/logger.h>

#include <algorithm>
#include <array>

namespace vek::mmf::impl {
namespace {

constexpr unsigned DEC_BUFFER_STEP = kMpaMaxDecodedSamples * sizeof(int16_t);
constexpr unsigned kInputStep = 1024;
constexpr int kMostRefusedFrames = 10;

/// The first frame must begin within ten windows, each of which starts three bytes before the end of the last.
constexpr unsigned kSyncWindow = 4096;
constexpr unsigned kSyncReach = 10 * (kSyncWindow - (mpa::kHeaderBytes - 1));

/// Speech and quiet PCM are full of what looks like frames, so a file that says it holds such (KDX, AIFF, AU, CAF or
/// a WAV file of another coding) is not searched.
bool holdsOtherAudio(const boost::shared_ptr<qo::func::IIO>& io) {
    constexpr std::array kOtherSignatures{fourCC("KDXF"), fourCC("FORM"), fourCC(".snd"), fourCC("caff")};
    constexpr uint16_t kLayer1And2Tag = 0x50, kLayer3Tag = 0x55;
    Mmio mmio;
    uint32_t signature = 0;
    if (!mmio.open(io) || mmio.read(&signature, sizeof signature) != sizeof signature)
        return false;
    if (signature != fourCC("RIFF"))
        return std::ranges::count(kOtherSignatures, signature) > 0;

    MmioChunk riff{.fccType = kWaveForm};
    MmioChunk format{.ckid = kFormatChunk};
    uint16_t formatTag = 0;
    return mmio.open(io) && mmio.descend(&riff, nullptr, MMIO_FINDRIFF) == MMIO_OK &&
           mmio.descend(&format, &riff, MMIO_FINDCHUNK) == MMIO_OK &&
           mmio.read(&formatTag, sizeof formatTag) == sizeof formatTag && formatTag != kLayer1And2Tag &&
           formatTag != kLayer3Tag;
}

void mixToMono(int16_t* pcm, int samples) {
    for (int i = 0; i < samples; ++i)
        pcm[i] = static_cast<int16_t>((pcm[2 * i] + pcm[2 * i + 1]) / 2);
}

void spreadToStereo(int16_t* pcm, int samples) {
    for (int i = samples - 1; i >= 0; --i)
        pcm[2 * i] = pcm[2 * i + 1] = pcm[i];
}

} // namespace

bool MpegSource::load() {
    _access = dynamic_cast<IRandomAccess*>(io().get());
    if (!_access) {
        QO_LOG(kDebug1, this) << "IRandomAccess interface unavailable";
        return false;
    }
    if (!_access->seek(0)) {
        QO_LOG(kDebug1, this) << "failed to seek to 0";
        return false;
    }
    MpaFrameHeader header;
    const auto firstFrame = findFirstFrame(header);
    if (!firstFrame) {
        QO_LOG(kDebug1, this) << "cant find sync or format invalid";
        return false;
    }
    _format = {static_cast<uint32_t>(header.sampleRate()), 16, static_cast<uint32_t>(header.channels())};
    _firstFrame = *firstFrame;
    if (!_access->seek(_firstFrame))
        return false;

    int32_t decoderBytes = 0;
    mpaDecoderInit(nullptr, MPA_LFE_INTERPOLATION, &decoderBytes);
    _decoder.resize(decoderBytes);
    if (mpaDecoderInit(_decoder.data(), MPA_LFE_INTERPOLATION, nullptr) != MPA_STATUS_OK) {
        QO_LOG(kDebug1, this) << "failed to initialize mp3 decoder";
        return false;
    }
    _input = qo::util::IPipeBuffer::New();
    _output = qo::util::IPipeBuffer::New();
    return true;
}

std::optional<uint64_t> MpegSource::findFirstFrame(MpaFrameHeader& header) {
    if (holdsOtherAudio(io()))
        return std::nullopt;
    uint64_t window = skipTags();
    const uint64_t end = std::min(window + kSyncReach, _access->size());
    while (window < end)
        if (const auto sync = findSync(window, header))
            return *sync < end ? sync : std::nullopt;
    return std::nullopt;
}

/// Returns the offset behind the ID3v2 tags that the file begins with.
uint64_t MpegSource::skipTags() {
    uint64_t offset = 0;
    std::array<uint8_t, kId3v2HeaderBytes> start;
    while (_access->seek(offset)) {
        const size_t tagBytes = mpaDetectId3v2({start.data(), io()->read(start.data(), start.size())});
        if (tagBytes == 0)
            break;
        offset += tagBytes;
    }
    return offset;
}

/// Searches the window at the given offset for a frame that the decoder would start with, and returns the frame's
/// offset. Without one it moves the window on.
std::optional<uint64_t> MpegSource::findSync(uint64_t& window, MpaFrameHeader& header) {
    std::array<uint8_t, kSyncWindow> bytes;
    const unsigned held = _access->seek(window) ? io()->read(bytes.data(), bytes.size()) : 0;
    MpaSyncState sync;
    const MpaFrameSearch search = mpaParseHeader(sync, {bytes.data(), held});
    header = sync.header;
    if (search.status == MPA_STATUS_OK)
        return window + search.skipped;
    // A frame that is incomplete although the window begins with it is cut off by the end of the file.
    window += held < mpa::kHeaderBytes ? kSyncReach : std::max<size_t>(search.skipped, 1);
    return std::nullopt;
}

void MpegSource::close() {
    _decoder = std::vector<uint8_t>();
    _firstFrame = 0;
    _input.reset();
    _output.reset();
    _format = {};
}

unsigned MpegSource::read(void* buffer, unsigned bytes) {
    unsigned delivered = 0;
    while (opened() && delivered < bytes && (_output->size() > 0 || decodeMore() > 0))
        delivered += _output->read(static_cast<uint8_t*>(buffer) + delivered, bytes - delivered);
    return delivered;
}

bool MpegSource::seek(uint64_t position) {
    return opened() && position <= UINT64_MAX - _firstFrame && _access->seek(_firstFrame + position);
}

/// Adds one frame to the output and returns its bytes; 0 at the end of the file, or when frame after frame is refused.
/// Bytes that are no frame do not count against that, however many they are.
unsigned MpegSource::decodeMore() {
    for (int refused = 0; refused <= kMostRefusedFrames;) {
        auto* pcm = reinterpret_cast<int16_t*>(_output->grow(DEC_BUFFER_STEP));
        int32_t used = 0;
        const MpaStatus status =
            mpaDecodeFrame(_input->data(), static_cast<int32_t>(_input->size()), &used, pcm, _decoder.data());
        _input->drop(used);
        const unsigned n = status == MPA_STATUS_OK ? keepFrame(pcm) : 0;
        QO_ASSERT(n <= DEC_BUFFER_STEP);
        _output->shrink(DEC_BUFFER_STEP - n);
        if (n > 0)
            return n;
        if (status == MPA_STATUS_BAD_FRAME || status == MPA_STATUS_TOO_MANY_SAMPLES)
            ++refused;
        if (used == 0 && !readMore())
            break;
    }
    return 0;
}

/// Gives the frame just decoded the source's number of channels, and returns its bytes.
unsigned MpegSource::keepFrame(int16_t* pcm) {
    int32_t samples = 0, channels = 0, channelMask = 0;
    mpaDecoderGetFrameSamples(_decoder.data(), &samples);
    mpaDecoderGetChannelInfo(_decoder.data(), &channels, &channelMask);
    if (channels == 2 && _format.channels == 1)
        mixToMono(pcm, samples);
    else if (channels == 1 && _format.channels == 2)
        spreadToStereo(pcm, samples);
    return samples * _format.channels * sizeof(int16_t);
}

bool MpegSource::readMore() {
    const unsigned bytes = io()->read(_input->grow(kInputStep), kInputStep);
    _input->shrink(kInputStep - bytes);
    return bytes > 0;
}

} // namespace vek::mmf::impl
