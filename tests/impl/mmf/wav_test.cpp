/*
 * Checks the WAV source and the WAV render on files built in memory and on files exchanged with
 * sox and ffmpeg. The plain tests cover chunk layouts, cut files, reported errors, seeking and the
 * largest file size. EveryWavCoding repeats the same tests for each row of kCodings: music() makes
 * PCM, write() encodes it through the render, and expectReadAlike() compares what the source
 * decodes with what a peer decoded from the same file. Some tests break files on purpose, by a
 * cut, a failing stream or changed bytes, and check which audio remains.
 */
#include "examples/wave_codings.h"
#include "tests/impl/mmf/file_fixtures.h"
#include "tests/support/files.h"
#include "tests/support/log_lines.h"
#include "tests/support/peers.h"

#include <qo/fs.h>

#include <gmock/gmock.h>

namespace vek::test {
namespace {

using namespace mmf;

constexpr WAVEFORMATEX kMono = toWaveFormat({8000, 16, 1});

auto openWav(const Bytes& file) {
    return openSource(MemoryFile::New(file), MM_FILE_TYPE_WAV);
}

TEST(WavSource, StopsAtTheEndOfTheDataChunk) {
    const Bytes audio = randomBytes(10);
    const Bytes data = chunk("data", audio);
    WAVEFORMATEX wrongExtra = kMono;
    wrongExtra.cbSize = 500;
    // The data is followed by another chunk, or preceded by unknown ones and a format with a false
    // count of extra bytes, or states a size far beyond the end of the file. The same ten bytes
    // must come out of all three.
    for (const Bytes& chunks : {formatChunk(kMono, 16) + data + chunk("LIST", ascii("INFO")),
                                chunk("JUNK", {1}) + formatChunk(wrongExtra) + chunk("LIST", ascii("INFO")) + data,
                                formatChunk(kMono) + ascii("data") + littleEndian32(UINT32_MAX) + audio}) {
        const auto wav = openWav(riffWave(chunks));
        ASSERT_TRUE(wav);
        EXPECT_EQ(wav->source()->format(), (Format{8000, 16, 1}));
        EXPECT_EQ(readToEnd(*wav->source(), 3), audio);
    }
}

TEST(WavSource, TakesNoExtraBytesFromBeyondTheFormatChunk) {
    // The last field promises 500 extra bytes that the chunk doesn't hold. A chunk of 16 bytes
    // lacks even that field, which takes the last two of the 18.
    const WAVEFORMATEX mulaw{WAVE_FORMAT_MULAW, 1, 8000, 8000, 1, 8, 500};
    for (const size_t size : {16, 18})
        EXPECT_EQ(toPcm(audioOf(riffWave(formatChunk(mulaw, size) + chunk("data", {0xFF, 0})))), (Pcm{0, -32124}));
}

TEST(WavSource, EndsAPcmFileCutInsideAFrameAtTheFrameBefore) {
    const Bytes audio = randomBytes(12);
    const struct {
        Format format;
        uint32_t stated; ///< The size that the data chunk's header gives.
        size_t held;     ///< The bytes of it in the file.
        // The smaller of stated and held, rounded down to whole frames: 11 bytes of 16-bit stereo,
        // with 4 bytes to a frame, leave 8.
        size_t whole;
    } cases[] = {
        {{8000, 16, 1}, 12, 11, 10}, {{8000, 16, 1}, 11, 12, 10}, {{8000, 16, 2}, 100, 11, 8},
        {{8000, 8, 2}, 11, 11, 10},  {{8000, 8, 1}, 11, 11, 11},
    };
    for (const auto& cut : cases) {
        const Bytes file =
            riffWave(formatChunk(toWaveFormat(cut.format)) + ascii("data") + littleEndian32(cut.stated)) +
            firstBytes(audio, cut.held);
        // Pieces of 3 bytes end inside frames and reach the cut in small steps; 4096 asks for more
        // than the file has at once.
        for (const unsigned step : {3U, 4096U}) {
            const auto wav = openWav(file);
            ASSERT_TRUE(wav);
            EXPECT_EQ(readToEnd(*wav->source(), step), firstBytes(audio, cut.whole)) << &cut - cases << ' ' << step;
        }
    }
}

TEST(WavSource, SaysWhyAFileDoesNotOpen) {
    const Bytes data = chunk("data", {1, 2});
    // Error 265 is the mmio code for a chunk that was not found, and 512 the ACM code for a
    // conversion that is not possible. The second case has both chunks but in the wrong order: the
    // data must come after the format. In the third a 16-byte format chunk ends the file and is
    // reported as a failed read, though the same chunk opens when data follows it.
    const std::pair<Bytes, const char*> cases[] = {
        {chunk("RIFF", ascii("AVI ") + formatChunk(kMono) + data), "WavSource: mmio Descend failed ,err= 265"},
        {riffWave(data + formatChunk(kMono)), "WavSource: mmio Descend failed ,err= 265"},
        {riffWave(formatChunk(kMono, 16)), "WavSource: mmio Read failed ,err= 0"},
        {riffWave(formatChunk(toWaveFormat({8000, 0, 1})) + data), "WavSource: Open pwf->nBlockAlign==0"},
        {riffWave(formatChunk({3, 1, 8000, 32000, 4, 32, 0}) + data), "ACMWrap: acmStreamOpen failed, err=512"},
    };
    LogLines log;
    for (const auto& [file, reason] : cases) {
        const auto wav = IMMFileSource::New(MemoryFile::New(file), MM_FILE_TYPE_WAV);
        // A source that failed to open still answers: it reports an empty format instead of the
        // one it may have read.
        EXPECT_FALSE(wav->open() || wav->opened());
        EXPECT_EQ(wav->source()->format(), Format{});
        EXPECT_THAT(log.take(), testing::ElementsAre(testing::EndsWith(reason)));
    }
    // A rate of zero is refused too. This opening and the next leave a single line in the log
    // between them.
    EXPECT_FALSE(openWav(riffWave(formatChunk(toWaveFormat({0, 16, 1})) + data)));
    EXPECT_FALSE(openSource(boost::make_shared<OneWayStream>(), MM_FILE_TYPE_WAV));
    EXPECT_THAT(log.take(), testing::ElementsAre(testing::EndsWith("failed to open mmio")));
}

TEST(WavSource, SeeksToWholeBlocksWithinTheData) {
    const auto wav = openWav(riffWave(formatChunk(toWaveFormat({8000, 16, 2})) + chunk("data", ascii("aaaabbbbcccc"))));
    qo::func::IRandomAccess& access = *wav->randomAccess();
    // A frame has 4 bytes here, so 10 is rounded down to 8 and the last frame remains to be read.
    EXPECT_TRUE(access.seek(10));
    EXPECT_EQ(access.position(), 8U);
    EXPECT_EQ(readToEnd(*wav->source()), ascii("cccc"));
    // The end itself is a valid position, but one byte further is refused, not rounded down to 12.
    EXPECT_TRUE(access.seek(12));
    EXPECT_FALSE(access.seek(13) || access.truncate(0));

    wav->close();
    EXPECT_FALSE(access.seek(0) || access.size() || access.position());
    EXPECT_EQ(readToEnd(*wav->source()), Bytes{});
}

TEST(WavRender, FinishesItsFileWhenReleasedAndStartsAfreshWhenOpened) {
    const auto file = MemoryFile::New(Bytes(100, 'x'));
    auto wav = IWavFileRender::New(file);
    // Before open() there is no file to write to, so the render takes nothing.
    EXPECT_EQ(wav->render()->write("abc", 3), 0U);
    ASSERT_TRUE(wav->open(kMono));
    wav->close();
    // The file is 46 bytes long now, fewer than the 100 it held, so opening must also remove the
    // old contents and not just overwrite them.
    EXPECT_EQ(file->bytes, riffWave(formatChunk(kMono) + chunk("data", {})));

    ASSERT_TRUE(wav->open(kMono));
    EXPECT_EQ(wav->render()->write("abc", 3), 3U);
    // Nobody calls close() this time; releasing the last pointer has to fill in the sizes in the
    // headers.
    wav.reset();
    EXPECT_EQ(file->bytes, riffWave(formatChunk(kMono) + chunk("data", ascii("abc"))));

    EXPECT_FALSE(IWavFileRender::New(file)->open({0x55, 1, 8000, 0, 1, 0, 0}));
    EXPECT_FALSE(IWavFileRender::New(boost::make_shared<OneWayStream>())->open(kMono));
}

TEST(WavFile, GrowsToFourGibibytesAndNoFurther) {
    const TempFolder folder;
    const auto file = qo::fs::IFile::New(folder / "sparse.wav");
    ASSERT_TRUE(file->open(qo::fs::Access::ReadWrite, qo::fs::Disposition::Create));
    const auto render = IWavFileRender::New(file);
    ASSERT_TRUE(render->open(kMono));
    // A RIFF header states the size of what follows its first 8 bytes in 32 bits. The largest even
    // value is UINT32_MAX - 1, which makes a file of 4294967302 bytes.
    constexpr uint64_t kLargestFile = uint64_t{UINT32_MAX} - 1 + 8;
    // The render appends at the stream's own position, so moving that position leaves room for
    // just four more bytes.
    file->seek(kLargestFile - 4); // in place of all the audio before
    // Five bytes would pass the limit by one, so none are written. The position stays put, and the
    // four bytes of the next call still fit exactly.
    EXPECT_EQ(render->render()->write("abcde", 5), 0U);
    EXPECT_EQ(render->render()->write("abcd", 4), 4U);
    render->close();

    const auto source = openSource(file, MM_FILE_TYPE_WAV);
    ASSERT_TRUE(source);
    const uint64_t size = source->randomAccess()->size();
    // Before the audio come 12 bytes of RIFF header, 26 of the format chunk and 8 of the data
    // chunk's header, 46 in all. The size exceeds a signed 32-bit number, so the seek below fails
    // if offsets are narrowed to one.
    EXPECT_EQ(size, kLargestFile - 46);
    EXPECT_TRUE(source->randomAccess()->seek(size - 4));
    EXPECT_EQ(source->randomAccess()->position(), size - 4);
    EXPECT_EQ(readToEnd(*source->source()), ascii("abcd"));
}

struct Coding {
    const char* name; ///< As `host::waveCoding` knows it.
    unsigned bits;
    unsigned channels;
    const char* forSox;
    const char* forFfmpeg;
    double leastSnr; ///< Against the audio that went in.

    // True for PCM and also for u-law and A-law: these lose quality when encoding, but each code
    // stands for one fixed sample, so all decoders must agree on it. The ADPCM codings and GSM
    // fall below 30.
    bool exact() const { return leastSnr >= 30; }
};

constexpr Coding kCodings[] = {
    {"pcm", 8, 1, "-e unsigned -b 8", "pcm_u8", INFINITY},
    {"pcm", 8, 2, "-e unsigned -b 8", "pcm_u8", INFINITY},
    {"pcm", 16, 1, "-e signed -b 16", "pcm_s16le", INFINITY},
    {"pcm", 16, 2, "-e signed -b 16", "pcm_s16le", INFINITY},
    {"ulaw", 16, 1, "-e u-law", "pcm_mulaw", 35},
    {"ulaw", 16, 2, "-e u-law", "pcm_mulaw", 35},
    {"alaw", 16, 1, "-e a-law", "pcm_alaw", 35},
    {"alaw", 16, 2, "-e a-law", "pcm_alaw", 35},
    {"ima", 16, 1, "-e ima-adpcm", "adpcm_ima_wav", 22},
    {"ima", 16, 2, "-e ima-adpcm", "adpcm_ima_wav", 22},
    {"msadpcm", 16, 1, "-e ms-adpcm", "adpcm_ms", 25},
    {"msadpcm", 16, 2, "-e ms-adpcm", "adpcm_ms", 25},
    {"gsm", 16, 1, "-e gsm-full-rate", "libgsm_ms", 12},
};

class EveryWavCoding : public testing::TestWithParam<Coding> {
protected:
    // The order of these members matters, since each is initialized from those above it: format
    // needs coding, and record needs both. The name in coding must be one that host::waveCoding
    // knows, because its result is dereferenced unchecked.
    const Coding coding = GetParam();
    const Format format{8000, coding.bits, coding.channels};
    const host::WaveCoding record = *host::waveCoding(coding.name, format);
    const TempFolder folder;

    /// A different chord over a little noise in each channel.
    Bytes music(size_t frames) const {
        std::vector<Pcm> channels;
        for (unsigned channel = 1; channel <= format.channels; ++channel) {
            Pcm samples = noise(frames, 200, channel);
            for (const double hz : {130, 310})
                std::ranges::transform(samples, sine(hz * channel, 8000, frames, 8000), samples.begin(), std::plus());
            channels.push_back(samples);
        }
        // The samples are made with 16 bits. For an 8-bit format their bytes are used as they
        // stand, which gives twice as many as needed: 50 mono frames make 100 bytes, of which 50
        // are kept.
        return firstBytes(toBytes(interleave(channels)), frames * format.frameBytes());
    }

    /// In pieces that are not even whole samples. False when the render reports a failure.
    bool write(const boost::shared_ptr<MemoryFile>& file, const Bytes& pcm) const {
        const auto wav = IWavFileRender::New(file);
        bool stored = wav->open(record.format);
        // Stops at the first piece that is not taken in full. As 777 is odd, the render has to
        // keep half a sample from one call to the next.
        for (size_t at = 0; stored && at < pcm.size(); at += 777) {
            const unsigned count = std::min<size_t>(777, pcm.size() - at);
            stored = wav->render()->write(&pcm[at], count) == count;
        }
        return stored;
    }

    // Returns the bytes after write() has released its render, so the headers are complete.
    Bytes written(const Bytes& pcm) const {
        const auto file = MemoryFile::New();
        EXPECT_TRUE(write(file, pcm));
        return file->bytes;
    }

    std::string soxRaw() const { return coding.bits == 8 ? "-t u8" : "-t s16"; }
    std::string ffmpegRaw() const { return coding.bits == 8 ? "-f u8" : "-f s16le"; }

    Bytes readBySox(const std::filesystem::path& path) const {
        // The peer must also stay silent: a warning about the file's headers would appear in this
        // output and fail the test.
        EXPECT_EQ(mustRun("sox", path, soxRaw(), folder / "heard"), "");
        return readBytes(folder / "heard");
    }

    Bytes readByFfmpeg(const std::filesystem::path& path) const {
        // -v error limits the output to real errors, and -y lets ffmpeg replace a file that an
        // earlier reading left here.
        EXPECT_EQ(mustRun("ffmpeg -nostdin -v error -y -i", path, ffmpegRaw(), folder / "heard"), "");
        return readBytes(folder / "heard");
    }

    // Takes the PCM that a peer decoded from the file at path and compares it with our own
    // decoding. Codings that are exact must match in every sample; for the others decoders may
    // round differently, so 40 dB is enough.
    void expectReadAlike(const std::filesystem::path& path, const Bytes& theirs) const {
        const auto wav = openWav(readBytes(path));
        ASSERT_TRUE(wav);
        EXPECT_EQ(wav->source()->format(), format);
        const Bytes ours = readToEnd(*wav->source(), 999);
        ASSERT_EQ(ours.size(), theirs.size());
        EXPECT_GE(snr(toPcm(theirs), toPcm(ours)), coding.exact() ? INFINITY : 40);
    }
};

TEST_P(EveryWavCoding, ReadsThePeersFilesAsTheyDo) {
    writeBytes(folder / "music", music(8000));
    const auto path = folder / "theirs.wav";
    // -D turns off dithering, which would add noise of its own to the audio.
    mustRun("sox -D", soxRaw(), "-r 8000 -c", coding.channels, folder / "music", coding.forSox, path);
    expectReadAlike(path, readBySox(path));
    mustRun("ffmpeg -nostdin -y", ffmpegRaw(), "-ar 8000 -ac", coding.channels, "-i", folder / "music", "-c:a",
            coding.forFfmpeg, path);
    expectReadAlike(path, readByFfmpeg(path));
}

TEST_P(EveryWavCoding, WritesFilesThatThePeersRead) {
    const Bytes pcm = music(8000);
    const auto path = folder / "ours.wav";
    writeBytes(path, written(pcm));
    for (const Bytes& heard : {readBySox(path), readByFfmpeg(path)}) {
        // Block codings may lose or fill up a part of a block at the end, so the length need not
        // be equal, but at least nine tenths must be there.
        EXPECT_GT(heard.size(), pcm.size() * 9 / 10);
        // Measures the loss of our encoder against the original; the next line then compares our
        // decoder with the peer's on the same file.
        EXPECT_GE(snr(toPcm(pcm), toPcm(heard)), coding.leastSnr);
        expectReadAlike(path, heard);
    }
}

TEST_P(EveryWavCoding, ASeekLandsOnABlockWhateverWasReadBefore) {
    const auto wav = openWav(written(music(16000)));
    const Bytes whole = readToEnd(*wav->source());
    Bytes piece(100);
    wav->randomAccess()->seek(0);
    // Reading only 100 bytes leaves the rest of a decoded block waiting inside the source when the
    // next seek comes.
    wav->source()->read(piece.data(), piece.size());

    // What was decoded ahead comes first. GSM remembers earlier blocks, so only the end is equal.
    ASSERT_TRUE(wav->randomAccess()->seek(0));
    const Bytes again = readToEnd(*wav->source());
    // The audio may be longer than before by what was still waiting, but never shorter.
    ASSERT_GE(again.size(), whole.size());
    EXPECT_GE(snr(toPcm(std::span(whole).last(4000)), toPcm(std::span(again).last(4000))), 40);
}

TEST_P(EveryWavCoding, ACutOrAFailureAtAnyByteLeavesTheAudioBeforeIt) {
    // The test opens the file several times for each of its bytes, so the music is short. GSM
    // packs 320 samples into a block, so 1010 of them reach into a fourth.
    const Bytes pcm = music(coding.exact() ? 50 : 1010);
    const Bytes file = written(pcm);
    const Bytes whole = audioOf(file);
    for (size_t at = 0; at < file.size() - 1; ++at) {
        const Bytes heard = audioOf(firstBytes(file, at), MM_FILE_TYPE_WAV);
        // What is heard must be strictly shorter than the whole and an exact beginning of it, with
        // no made-up samples after the cut.
        ASSERT_TRUE(heard.size() < whole.size() && heard == firstBytes(whole, heard.size())) << at;

        const auto failing = MemoryFile::New(file);
        // A stream that fails at this byte must give the same audio as a file that ends there, and
        // a render writing to it must report the failure.
        failing->failsAt = at;
        const auto wav = openSource(failing, MM_FILE_TYPE_WAV);
        ASSERT_TRUE((wav ? readToEnd(*wav->source()) : Bytes{}) == heard) << at;
        ASSERT_FALSE(write(failing, pcm)) << at;
    }
}

TEST_P(EveryWavCoding, SurvivesAnyDamageToItsHeaders) {
    const Bytes file = written(music(1010));
    for (size_t at = 0; at < 100; ++at) {
        for (const uint8_t value : {0x00, 0x01, 0x02, 0x11, 0x31, 0x80, 0xFF}) {
            Bytes damaged = file;
            damaged[at] = value;
            // GSM expands the most: 65 bytes become 320 samples, or 640 bytes, a factor of about
            // 9.8. More than ten times the file would mean that a damaged header made the source
            // invent audio.
            ASSERT_LE(audioOf(damaged, MM_FILE_TYPE_WAV).size(), 10 * file.size()) << "more than any coding expands";
        }
    }
}

TEST(WavSource, SilencesADamagedBlockAndReadsTheRestInTime) {
    // Where a byte makes a block unreadable: a step index above 88, or a coefficient pair that the format lacks.
    const struct {
        const char* encoding;
        unsigned channels;
        size_t at; ///< In the block: the step index of one channel, or the number of one channel's pair.
        uint8_t value;
    } cases[] = {
        {"ima-adpcm", 1, 2, 89},
        {"ima-adpcm", 2, 6, 200},
        {"ms-adpcm", 1, 0, 7},
        {"ms-adpcm", 2, 1, 255},
    };
    constexpr size_t kDamagedBlock = 21;
    const TempFolder folder;
    for (const auto& damage : cases) {
        const auto path = folder / "damaged.wav";
        mustRun("sox -D -n -r 8000 -c", damage.channels, "-e", damage.encoding, path,
                "synth 4 pinknoise sine 300:900 vol 0.4");
        Bytes file = readBytes(path);
        // The "fmt " chunk comes first: nBlockAlign at byte 32, and the frames of a block at 38.
        const auto word = [&](size_t at) { return size_t{file.at(at)} | size_t{file.at(at + 1)} << 8; };
        const size_t blockBytes = word(32);
        const size_t blockPcmBytes = word(38) * damage.channels * sizeof(int16_t);
        // Searches for the chunk because others may stand between it and the format; the 8 bytes
        // skipped are its name and size.
        const size_t data = std::ranges::search(file, ascii("data")).begin() - file.begin() + 8;
        file.at(data + kDamagedBlock * blockBytes + damage.at) = damage.value;
        writeBytes(path, file);

        LogLines log;
        const Bytes ours = audioOf(file, MM_FILE_TYPE_WAV);
        // The bad block is reported once, and the blocks after it add no further lines.
        EXPECT_THAT(log.take(), testing::ElementsAre(testing::EndsWith("acmStreamConvert err=512")));
        ASSERT_EQ(run("sox", path, "-t s16", folder / "heard").status, 0); // it warns, and decodes the block somehow
        Bytes expected = readBytes(folder / "heard");
        // Makes sure that whole blocks follow the damaged one; otherwise the test could not show
        // that reading goes on.
        ASSERT_GT(expected.size(), (kDamagedBlock + 2) * blockPcmBytes);
        // ADPCM blocks don't depend on each other, so sox's output is right everywhere except in
        // this block, where silence is expected instead.
        std::fill_n(expected.begin() + kDamagedBlock * blockPcmBytes, blockPcmBytes, 0);
        ASSERT_EQ(ours.size(), expected.size()) << damage.encoding << ' ' << damage.channels;
        // Comparing the position of the first difference keeps a failure readable, where comparing
        // the contents would print both.
        EXPECT_EQ(std::ranges::mismatch(ours, expected).in1 - ours.begin(), ours.size()) << "the first difference";
    }
}

// Gives names such as pcm_8x1 or ima_16x2. They must differ from row to row, so two rows may not
// share coding, bits and channels.
INSTANTIATE_TEST_SUITE_P(, EveryWavCoding, testing::ValuesIn(kCodings), [](const auto& test) {
    return qo::String::printf("%s_%ux%u", test.param.name, test.param.bits, test.param.channels).str();
});

} // namespace
} // namespace vek::test
