/*
 * Conditions captured 16-bit audio as a stream, in chunks that need not match the frame: as many
 * bytes come out as go in, one frame late. `process` queues the input, levels it in place, and
 * hands whole frames to the echo canceller, if that is on, and then to the speexdsp preprocessor.
 * The far end waits in a second queue that must stay as long as the near one, so that the two
 * frames given to the canceller belong together. Flags and parameters act on the speexdsp states
 * and leave the level control alone.
 */
#include "impl/dsp/kelsin_level.h"

#include <qo/logger.h>
#include <qo/util.h>
#include <vek/dsp.h>

#include <boost/make_shared.hpp>
#include <speex/speex_echo.h>
#include <speex/speex_preprocess.h>

#include <algorithm>
#include <bit>
#include <memory>
#include <utility>

namespace vek::dsp {
namespace impl {
namespace {

// Both are dB below full scale; 6 dB puts the target and the limit at about 16423 of 32768.
constexpr float kTargetDb = 6;
constexpr float kPeakDb = 6;
// How far the preprocessor lowers the echo that the canceller leaves: while the near end is silent, and while it talks.
constexpr int kEchoSuppressDb = -40;
constexpr int kEchoSuppressActiveDb = -15;
/// speexdsp does not check its allocations, so a tail without bound would crash it.
constexpr int kLongestTailMs = 10'000;
constexpr unsigned kLevelBlockBytes = kLevelBlockSamples * sizeof(int16_t);

/// The power of two that lasts between 10 and 20 ms, but no less than a block of the level control.
unsigned frameSizeFor(unsigned sampleRate) {
    // The added one makes the frame longer than 10 ms. 8000 Hz gives 81 and so 128 samples, or 16
    // ms; 48000 Hz gives 481 and so 512, or 10.7 ms. A power of two no smaller than 8 is also a
    // whole number of level blocks, which `processFrame` relies on.
    return std::max<unsigned>(std::bit_ceil(sampleRate / 100 + 1), kLevelBlockSamples);
}

int16_t* samplesOf(qo::util::IPipeBuffer& pipe, unsigned fromByte = 0) {
    return reinterpret_cast<int16_t*>(pipe.data() + fromByte);
}

} // namespace

/// Captured audio goes through the level control, the echo canceller and the preprocessor, in that order.
class Kelsin final : public IKelsin {
public:
    explicit Kelsin(unsigned sampleRate);

    unsigned sampleRate() const override { return _sampleRate; }
    void setFlags(unsigned flags) override;
    unsigned flags() const override { return _flags; }
    void setParam(int id, int value) override;
    int param(int id) const override;
    void process(const void* in, unsigned inBytes, void* out, const void* farEnd) override;
    void resetEcho() override;

private:
    unsigned frameBytes() const { return _frameSize * sizeof(int16_t); }
    // speexdsp reads these settings through a pointer, so the parameter serves as storage. The
    // echo state is passed as itself and cannot go through here.
    void control(int request, int value) { speex_preprocess_ctl(_preprocessState.get(), request, &value); }
    void switchEcho(bool on);
    void silenceFarEnd();
    void levelWholeBlocks();
    void processFrame();

    unsigned _sampleRate;
    // Must stay declared before `_cancelled`, whose initializer reads it.
    unsigned _frameSize;
    unsigned _flags = 0;
    int _noiseSuppressLevel = -30;
    int _agcTarget = 8000;
    int _echoTailMs = 250;

    KelsinLevelState _levelState;
    std::unique_ptr<SpeexEchoState, void (*)(SpeexEchoState*)> _echoState{nullptr, speex_echo_state_destroy};
    std::unique_ptr<SpeexPreprocessState, void (*)(SpeexPreprocessState*)> _preprocessState{
        nullptr, speex_preprocess_state_destroy};

    boost::shared_ptr<qo::util::IPipeBuffer> _nearPipe = qo::util::IPipeBuffer::New();
    unsigned _levelledBytes = 0; ///< At the front of `_nearPipe`. Less than a block is left behind them.
    boost::shared_ptr<qo::util::IPipeBuffer> _farPipe = qo::util::IPipeBuffer::New(); ///< In step with `_nearPipe`.
    std::vector<int16_t> _cancelled = std::vector<int16_t>(_frameSize);               ///< One frame without its echo.
    boost::shared_ptr<qo::util::IPipeBuffer> _outPipe = qo::util::IPipeBuffer::New();
};

Kelsin::Kelsin(unsigned sampleRate) : _sampleRate(sampleRate), _frameSize(frameSizeFor(sampleRate)) {
    QO_ASSERT(sampleRate > 0);
    kelsinLevelSetDb(kTargetDb, kPeakDb, &_levelState);
    _outPipe->resize(frameBytes(), 0); // the lead-in, which lets every call give as much as it takes

    _preprocessState.reset(speex_preprocess_state_init(static_cast<int>(_frameSize), static_cast<int>(sampleRate)));
    control(SPEEX_PREPROCESS_SET_NOISE_SUPPRESS, 0);
    control(SPEEX_PREPROCESS_SET_AGC, 0);
    control(SPEEX_PREPROCESS_SET_AGC_TARGET, _agcTarget);
    control(SPEEX_PREPROCESS_SET_ECHO_SUPPRESS, kEchoSuppressDb);
    control(SPEEX_PREPROCESS_SET_ECHO_SUPPRESS_ACTIVE, kEchoSuppressActiveDb);
}

void Kelsin::setFlags(unsigned flags) {
    _flags = flags;
    control(SPEEX_PREPROCESS_SET_NOISE_SUPPRESS, flags & KELSIN_FLAG_NOISE_SUPPRESSION ? _noiseSuppressLevel : 0);
    control(SPEEX_PREPROCESS_SET_AGC, flags & KELSIN_FLAG_AGC ? 1 : 0);
    // Setting the flag again while the canceller runs keeps it, along with what it has learned.
    switchEcho(flags & KELSIN_FLAG_ECHO_CANCELLATION);
}

void Kelsin::setParam(int id, int value) {
    switch (id) {
    case KELSIN_PARAM_NOISE_SUPPRESS_LEVEL:
        _noiseSuppressLevel = value;
        control(SPEEX_PREPROCESS_SET_NOISE_SUPPRESS, value);
        break;
    case KELSIN_PARAM_AGC_TARGET:
        _agcTarget = value;
        control(SPEEX_PREPROCESS_SET_AGC_TARGET, value);
        break;
    case KELSIN_PARAM_ECHO_TAIL:
        // The tail is stored even while the canceller is off, for its next start. A running one
        // must be rebuilt, because speexdsp fixes the tail at creation.
        if (std::exchange(_echoTailMs, value) != value && _echoState) {
            switchEcho(false);
            switchEcho(true);
        }
        break;
    default:
        QO_LOG(kWarn, this) << "unknown kelsin param";
    }
}

int Kelsin::param(int id) const {
    switch (id) {
    case KELSIN_PARAM_NOISE_SUPPRESS_LEVEL:
        return _noiseSuppressLevel;
    case KELSIN_PARAM_AGC_TARGET:
        return _agcTarget;
    case KELSIN_PARAM_ECHO_TAIL:
        return _echoTailMs;
    default:
        QO_LOG(kWarn, this) << "unknown kelsin param";
        return 0;
    }
}

void Kelsin::switchEcho(bool on) {
    if (on == (_echoState != nullptr))
        return;
    if (on) {
        // 250 ms at 8000 Hz is 2000 samples. The limit applies only here, so `param` still returns
        // the value as it was set. A tail shorter than a frame, even a negative one, becomes one
        // frame.
        const int64_t tail = int64_t{std::min(_echoTailMs, kLongestTailMs)} * _sampleRate / 1000;
        _echoState.reset(
            speex_echo_state_init(static_cast<int>(_frameSize), static_cast<int>(std::max<int64_t>(tail, _frameSize))));
        speex_echo_ctl(_echoState.get(), SPEEX_ECHO_SET_SAMPLING_RATE, &_sampleRate);
        silenceFarEnd();
    } else {
        _echoState.reset();
        // Nothing fills or drains the far end while the canceller is off.
        _farPipe->resize(0);
    }
    // The preprocessor holds on to this pointer, so it must be renewed before the next frame runs.
    // Null detaches it.
    speex_preprocess_ctl(_preprocessState.get(), SPEEX_PREPROCESS_SET_ECHO_STATE, _echoState.get());
}

void Kelsin::resetEcho() {
    if (!_echoState)
        return;
    speex_echo_state_reset(_echoState.get());
    silenceFarEnd();
}

void Kelsin::silenceFarEnd() {
    // Emptied first, because a resize alone would keep old samples at the front.
    _farPipe->resize(0);
    _farPipe->resize(_nearPipe->size(), 0);
}

void Kelsin::process(const void* in, unsigned inBytes, void* out, const void* farEnd) {
    QO_ASSERT(in != NULL);
    QO_ASSERT(out != NULL);
    _nearPipe->write(in, inBytes);
    levelWholeBlocks();
    // A call without far-end audio adds silence of the same length, or later far-end samples would
    // meet the wrong near-end ones.
    if (_echoState && farEnd)
        _farPipe->write(farEnd, inBytes);
    else if (_echoState)
        _farPipe->resize(_nearPipe->size(), 0);

    // After each call the near and out queues together hold one frame, which is why the read below
    // can be filled. At 8000 Hz a frame is 256 bytes: a first call with 320 bytes leaves 64 near
    // and 256 + 256 - 320 = 192 out. Exactly one frame may stay behind, as the out queue then ends
    // empty.
    while (_nearPipe->size() > frameBytes())
        processFrame();

    const unsigned n = _outPipe->read(out, inBytes);
    QO_ASSERT(n == inBytes);
}

void Kelsin::levelWholeBlocks() {
    // Levelled blocks are skipped, since a second pass would apply the gain twice.
    const unsigned blocks = (_nearPipe->size() - _levelledBytes) / kLevelBlockBytes;
    if (blocks == 0)
        return;
    int16_t* samples = samplesOf(*_nearPipe, _levelledBytes);
    kelsinLevelProcessI16(samples, samples, static_cast<int>(blocks * kLevelBlockSamples), &_levelState);
    _levelledBytes += blocks * kLevelBlockBytes;
}

void Kelsin::processFrame() {
    int16_t* frame = samplesOf(*_nearPipe);
    if (_echoState) {
        speex_echo_cancellation(_echoState.get(), frame, samplesOf(*_farPipe), _cancelled.data());
        _farPipe->read(nullptr, frameBytes());
        frame = _cancelled.data();
    }
    // Works in place, on the cancelled copy or on the near queue itself. Therefore the near frame
    // is dropped only after it has been written out.
    speex_preprocess_run(_preprocessState.get(), frame);
    _outPipe->write(frame, frameBytes());
    // The whole frame was levelled: the queue held more than a frame, and a frame is whole blocks.
    _levelledBytes -= _nearPipe->read(nullptr, frameBytes());
}

} // namespace impl

boost::shared_ptr<IKelsin> IKelsin::New(unsigned sampleRate) {
    return boost::make_shared<impl::Kelsin>(sampleRate);
}

} // namespace vek::dsp
