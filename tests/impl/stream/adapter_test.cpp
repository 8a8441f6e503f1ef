/*
 * Runs PCM through the source and render adapters, with a Tape in memory as the source or render
 * they wrap. The same tone is converted by reading through one adapter and by writing through the
 * other, and both must yield identical bytes whatever the size of the calls. The remaining tests
 * pin down how far a source adapter reads ahead, how it seeks, how a failed write is reported and
 * what is left after a failed open. An adapter has to be opened with the format of its caller's
 * side before data flows.
 */
#include "impl/stream/adapter.h"
#include "tests/support/memory_file.h"
#include "tests/support/signals.h"

#include <gmock/gmock.h>

namespace vek::test {
namespace {

/// PCM in memory, to be read or written.
struct Tape : MemoryFile, ISource, IRender {
    explicit Tape(const Format& tapeFormat, Bytes contents = {}) : pcmFormat(tapeFormat) {
        bytes = std::move(contents);
    }

    Format format() const override { return pcmFormat; }
    unsigned read(void* buffer, unsigned count) override { return MemoryFile::read(buffer, count); }
    unsigned write(const void* buffer, unsigned count) override { return MemoryFile::write(buffer, count); }
    void flush() override { ++flushes; }

    Format pcmFormat;
    int flushes = 0;
};

constexpr double kToneHz = 700;
constexpr unsigned kToneMs = 400;
// The 11025 Hz formats are the strict ones: 40 ms hold 441 frames, whereas 20 ms would hold 220.5.
constexpr unsigned kBlockMs = 40; // holds whole frames at every rate below

Bytes tone(const Format& format) {
    const Pcm mono = sine(kToneHz, format.sampleRate, format.sampleRate * kToneMs / 1000);
    const Pcm samples = interleave(std::vector(format.channels, mono));
    if (format.bitsPerSample == 16)
        return toBytes(samples);
    Bytes bytes;
    // PCM of 8 bits is unsigned with silence at 128, so the high byte is shifted up: -32768
    // becomes 0, 0 becomes 128 and 32767 becomes 255.
    for (const int16_t sample : samples)
        bytes.push_back((sample >> 8) + 128);
    return bytes;
}

// Takes the last channel because a mix-up of channels or frame offsets shows there; for mono it is
// channel 0. Samples of 8 bits are widened by undoing the shift in tone, without the low byte that
// was lost.
Pcm lastChannel(const Bytes& bytes, const Format& format) {
    Pcm widened;
    for (const uint8_t byte : bytes)
        widened.push_back((byte - 128) * 256);
    return channelOf(format.bitsPerSample == 16 ? toPcm(bytes) : widened, format.channels - 1, format.channels);
}

Bytes throughSource(const Format& from, const Format& to, unsigned step) {
    const auto adapter = ISourceAdapter::New(boost::make_shared<Tape>(from, tone(from)));
    EXPECT_TRUE(adapter->open(to, kBlockMs, 3));
    return readToEnd(*adapter->source(), step);
}

// Returns what the tape holds without a flush, so the last write must already have passed
// everything on.
Bytes throughRender(const Format& from, const Format& to, unsigned step) {
    const auto tape = boost::make_shared<Tape>(to);
    const auto adapter = IRenderAdapter::New(tape);
    EXPECT_TRUE(adapter->open(from, kBlockMs, 3));
    const Bytes input = tone(from);
    for (size_t at = 0; at < input.size(); at += step) {
        const unsigned count = std::min<size_t>(step, input.size() - at);
        EXPECT_EQ(adapter->render()->write(&input[at], count), count);
    }
    return tape->bytes;
}

TEST(Adapters, KeepPitchLevelAndLengthWhateverTheSizesOfTheCalls) {
    const Format formats[] = {{8000, 16, 1},  {8000, 8, 2},  {11025, 8, 1},  {16000, 16, 2},
                              {22050, 16, 1}, {32000, 8, 2}, {44100, 16, 2}, {48000, 16, 1}};
    for (const Format& from : formats) {
        for (const Format& to : formats) {
            SCOPED_TRACE(testing::Message() << "format " << &from - formats << " to " << &to - formats);
            // The longest tone is 70560 bytes (44100 Hz, 16 bits, stereo), so a step of 1 << 20
            // moves it in one call.
            const Bytes whole = throughSource(from, to, 1 << 20);
            ASSERT_EQ(whole.size(), to.bytesForMs(kToneMs));

            const Pcm heard = lastChannel(whole, to);
            // Only the second half is measured, which keeps the onset of the conversion out of the
            // pitch and the level.
            const PcmView settled = PcmView(heard).last(heard.size() / 2);
            EXPECT_NEAR(pitchOf(settled, to.sampleRate), kToneHz, 1);
            EXPECT_NEAR(amplitudeAt(settled, kToneHz, to.sampleRate), 10000, 100);

            // An odd step of 37 bytes splits samples as well as frames, so the adapters must carry
            // the remainder from call to call. Comparing inside EXPECT_TRUE keeps a failure from
            // dumping the bytes.
            EXPECT_TRUE(throughSource(from, to, 37) == whole);
            EXPECT_TRUE(throughRender(from, to, 37) == whole);
            EXPECT_TRUE(throughRender(from, to, 1 << 20) == whole);
        }
    }
}

TEST(SourceAdapter, ReadsNoFurtherThanItMustAndSeeksInTheWrappedBytes) {
    const auto tape = boost::make_shared<Tape>(Format{16000, 16, 1}, Bytes(6400));
    const auto adapter = ISourceAdapter::New(tape);
    ASSERT_TRUE(adapter->open({8000, 16, 1}, 5, 3));
    Bytes buffer(320);
    EXPECT_EQ(adapter->source()->read(buffer.data(), 320), 320U);
    // 320 bytes at 8000 Hz are 160 frames, which take 320 frames or 640 bytes at 16000 Hz.
    // Position and size count bytes of the wrapped format, not of the converted one.
    EXPECT_EQ(adapter->randomAccess()->position(), 640U);
    EXPECT_EQ(adapter->randomAccess()->size(), 6400U);
    EXPECT_TRUE(adapter->randomAccess()->seek(6000));
    // The seek leaves 400 of the 6400 bytes, which come out as 200 at half the rate.
    EXPECT_EQ(readToEnd(*adapter->source()).size(), 200U);
}

TEST(SourceAdapter, HasNoRandomAccessOfItsOwn) {
    struct Live : ISource {
        Format format() const override { return {8000, 16, 1}; }
        unsigned read(void* /*buffer*/, unsigned /*bytes*/) override { return 0; }
    };
    const auto adapter = ISourceAdapter::New(boost::make_shared<Live>());
    EXPECT_EQ(adapter->randomAccess()->size(), 0U);
    EXPECT_FALSE(adapter->randomAccess()->seek(0));
}

TEST(RenderAdapter, FailsTheWriteThatTheWrappedRenderCutsShort) {
    const auto tape = boost::make_shared<Tape>(Format{8000, 16, 2});
    tape->failsAt = 1500;
    const auto adapter = IRenderAdapter::New(tape);
    ASSERT_TRUE(adapter->open({8000, 16, 1}, 5, 3));
    // 1000 mono bytes become 2000 stereo bytes, beyond the 1500 set above. The write reports 0
    // rather than the part that got through.
    EXPECT_EQ(adapter->render()->write(Bytes(1000).data(), 1000), 0U);
    adapter->render()->flush();
    EXPECT_EQ(tape->flushes, 1);
}

TEST(Adapters, PassAnyEqualFormatThroughAndNothingOnceClosed) {
    const Format exotic{96000, 24, 6};
    const auto tape = boost::make_shared<Tape>(exotic, Bytes(100));
    const auto source = ISourceAdapter::New(tape);
    const auto render = IRenderAdapter::New(tape);
    Bytes buffer(7);
    ASSERT_TRUE(source->open(exotic, 5, 3) && render->open(exotic, 5, 3));
    // A frame of this format has 18 bytes, so 7 bytes also show that equal formats are passed on
    // without regard to frames.
    EXPECT_EQ(source->source()->read(buffer.data(), 7), 7U);
    EXPECT_EQ(render->render()->write(buffer.data(), 7), 7U);

    // Neither adapter converts from or to 24 bits and six channels. The failed open also ends the
    // earlier one: no data or flush reaches the tape, yet the source still reports the tape's
    // format.
    EXPECT_FALSE(source->open({8000, 16, 1}, 5, 3) || render->open({8000, 16, 1}, 5, 3));
    EXPECT_EQ(source->source()->read(buffer.data(), 7), 0U);
    EXPECT_EQ(render->render()->write(buffer.data(), 7), 0U);
    render->render()->flush();
    EXPECT_EQ(tape->flushes, 0);
    EXPECT_EQ(source->source()->format(), exotic);
}

} // namespace
} // namespace vek::test
