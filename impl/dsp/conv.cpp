#include "impl/dsp/conv.h"

#include "impl/dsp/pcm_block.h"

#include <qo/util.h>

#include <boost/make_shared.hpp>
#include <speex/speex_resampler.h>

#include <memory>

namespace vek::dsp {
namespace impl {
namespace {

constexpr unsigned kHighestRate = 1'000'000;
constexpr unsigned kLongestBlockMs = 1000;

/// Bounds one pass through the stages, so that its byte counts fit in 32 bits at any ratio. No block is longer.
constexpr unsigned kMostFramesAPass = 1 << 24;

bool supported(const Format& format) {
    return format.sampleRate > 0 && format.sampleRate <= kHighestRate &&
           (format.channels == 1 || format.channels == 2) && (format.bitsPerSample == 8 || format.bitsPerSample == 16);
}

/// The frames that stand for the same stretch of time on the two sides.
struct Block {
    unsigned in = 0;
    unsigned out = 0;
};

Block chooseBlock(const Format& in, const Format& out, unsigned blockMs) {
    Block block;
    for (unsigned ms = std::min(blockMs, kLongestBlockMs); block.in == 0 || block.out == 0; ++ms)
        block = {in.bytesForMs(ms) / in.frameBytes(), out.bytesForMs(ms) / out.frameBytes()};

    // A shorter block of the same ratio holds less input back.
    for (unsigned factor = 2; factor < std::min(block.in, block.out); ++factor) {
        while (block.in % factor == 0 && block.out % factor == 0)
            block = {block.in / factor, block.out / factor};
    }
    return block;
}

/// PCM that waits between two steps.
struct Stage {
    Format format;
    boost::shared_ptr<qo::util::IPipeBuffer> pipe;

    unsigned frames() const { return pipe->size() / format.frameBytes(); }
    uint8_t* grow(unsigned count) const { return pipe->grow(count * format.frameBytes()); }
    void drop(unsigned count) const { pipe->drop(count * format.frameBytes()); }

    /// The stage that follows this one. Where the step between them has nothing to do, they share the pipe.
    Stage next(const Format& nextFormat) const {
        return {nextFormat, nextFormat == format ? pipe : qo::util::IPipeBuffer::New()};
    }
};

/// Moves frames from one stage to the next, changing their width and channels.
void reshape(const Stage& from, const Stage& to, unsigned frames) {
    if (from.pipe == to.pipe)
        return;
    convertPcmBlock(frames, from.format.channels, from.pipe->data(), from.format.bitsPerSample, to.grow(frames),
                    to.format.channels, to.format.bitsPerSample);
    from.drop(frames);
}

class Converter final : public IConverter {
public:
    bool open(const Format& in, const Format& out, unsigned blockMs, unsigned quality) override {
        close();
        if (!supported(in) || !supported(out))
            return false;

        _block = chooseBlock(in, out, blockMs);
        _input = {in, qo::util::IPipeBuffer::New()};
        if (in.sampleRate == out.sampleRate) {
            _output = _input.next(out);
            return true;
        }

        // A downmix comes before the resampler and an upmix after it, so that it works on the fewest channels.
        const unsigned channels = std::min(in.channels, out.channels);
        _beforeResampler = _input.next({in.sampleRate, 16, channels});
        _afterResampler = _beforeResampler.next({out.sampleRate, 16, channels});
        _output = _afterResampler.next(out);
        _resState.reset(speex_resampler_init(channels, _block.in, _block.out, static_cast<int>(quality), nullptr));
        if (!_resState)
            close();
        return opened();
    }

    void close() override {
        _resState.reset();
        _input = _beforeResampler = _afterResampler = _output = {};
        _block = {};
    }

    bool opened() const override { return _input.pipe != nullptr; }

    std::pair<unsigned, unsigned> convert(const void* in, unsigned inBytes, void* out, unsigned outBytes) override {
        if (!opened())
            return {0, 0};
        _input.pipe->write(in, inBytes);
        while (_input.pipe != _output.pipe && _input.frames() >= _block.in)
            convertBlocks(std::min(_input.frames() / _block.in, kMostFramesAPass / std::max(_block.in, _block.out)));
        return {inBytes, _output.pipe->read(out, outBytes)};
    }

private:
    void convertBlocks(unsigned blocks) {
        if (_resState) {
            reshape(_input, _beforeResampler, blocks * _block.in);
            resample(blocks * _block.in, blocks * _block.out);
            reshape(_afterResampler, _output, blocks * _block.out);
        } else {
            reshape(_input, _output, blocks * _block.in);
        }
    }

    void resample(unsigned inSamples, unsigned outSamples) {
        // The resampler stops as soon as its output is full. A spare frame makes it take the last of the input too.
        spx_uint32_t inLen = inSamples;
        spx_uint32_t outLen = outSamples + 1;
        auto* room = reinterpret_cast<int16_t*>(_afterResampler.grow(outLen));
        const auto* samples = reinterpret_cast<const int16_t*>(_beforeResampler.pipe->data());
        speex_resampler_process_interleaved_int(_resState.get(), samples, &inLen, room, &outLen);
        QO_ASSERT(inLen == inSamples);
        QO_ASSERT(outLen == outSamples);
        _afterResampler.pipe->shrink(_afterResampler.format.frameBytes());
        _beforeResampler.drop(inSamples);
    }

    /// Null, like the two stages around it, when the rates are equal.
    std::unique_ptr<SpeexResamplerState, decltype(&speex_resampler_destroy)> _resState{nullptr,
                                                                                       speex_resampler_destroy};
    Stage _input;
    Stage _beforeResampler;
    Stage _afterResampler;
    Stage _output;
    Block _block;
};

} // namespace
} // namespace impl

boost::shared_ptr<IConverter> IConverter::New() {
    return boost::make_shared<impl::Converter>();
}

} // namespace vek::dsp
