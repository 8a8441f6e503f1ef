/*
 * Runs the transcode program on a generated 8000 Hz tone and checks its output with sox, soxi and
 * ffprobe instead of the program's own reader. The tests cover conversion chains, truncated input,
 * MPEG files and failures, which must print one line and leave the folder unchanged.
 */
#include "tests/support/files.h"
#include "tests/support/peers.h"

#include <gmock/gmock.h>

namespace vek::test {
namespace {

using testing::HasSubstr;

class Transcode : public testing::Test {
protected:
    Transcode() { mustRun("sox -D -n -r 8000 -b 16", folder / "in.wav", "synth 0.96 sine 400 vol 0.3"); }

    // The setup text goes straight before the program name, so a non-empty one has to end in && to
    // keep the command valid.
    CommandResult transcode(const std::string& arguments, const char* setup = "") const {
        return run("cd", folder.path(), "&&", setup, std::filesystem::path(TRANSCODE), arguments);
    }

    Pcm samplesOf(const char* name) const {
        const auto raw = folder / "samples";
        mustRun("sox", folder / name, "-t s16", raw);
        return readPcm(raw);
    }

    const TempFolder folder;
};

TEST_F(Transcode, CarriesAudioThroughCompressedFiles) {
    // Each step reads the file the previous one wrote, so the order matters; a.WAV also checks an
    // upper-case ending.
    for (const char* step : {"in.wav a.WAV --codec ima", "a.WAV b.kdx --codec g711a", "b.kdx c.wav"})
        EXPECT_EQ(outputOf(transcode(step)), "");
    EXPECT_THAT(mustRun("soxi -e", folder / "a.WAV"), HasSubstr("IMA ADPCM"));
    EXPECT_EQ(samplesOf("c.wav").size(), samplesOf("a.WAV").size());
    // Comparing with a.WAV and not in.wav keeps the loss of the first ADPCM step out of the
    // measurement.
    EXPECT_GE(snr(samplesOf("a.WAV"), samplesOf("c.wav")), 35);
}

TEST_F(Transcode, WritesWholeSamplesOfAFileCutInsideOne) {
    const Bytes whole = readBytes(folder / "in.wav");
    // Dropping one byte splits the last 16-bit sample, while the header still states the full
    // length.
    writeBytes(folder / "cut.wav", std::span(whole).first(whole.size() - 1));
    EXPECT_EQ(outputOf(transcode("cut.wav out.wav")), "");
    const Pcm samples = samplesOf("in.wav");
    EXPECT_EQ(samplesOf("out.wav"), Pcm(samples.begin(), samples.end() - 1));

    const Bytes written = readBytes(folder / "out.wav");
    // The size follows the tag as four little-endian bytes. For 0.96 s at 8000 Hz it must be 7679
    // · 2 = 15358, so the header counts what was written and not what the input promised.
    const auto size = std::ranges::search(written, std::string_view("data")).end();
    ASSERT_LE(size + 4, written.end());
    EXPECT_EQ(size[0] | size[1] << 8 | size[2] << 16 | size[3] << 24, (samples.size() - 1) * 2) << "of the data chunk";
}

TEST_F(Transcode, WritesMpegFilesWithATitle) {
    // The bitrate option is in kbit/s, while ffprobe reports bit/s: 48 becomes 48000. With --vbr
    // the rate is not fixed, so only the codec is checked.
    const std::pair<std::string, const char*> cases[] = {
        {"a.mp1", "mp1,128000"}, {"a.MP2 --bitrate 48", "mp2,48000"}, {"a.mp3 --bitrate 32 --vbr", "mp3,"}};
    for (const auto& [arguments, stream] : cases) {
        EXPECT_EQ(outputOf(transcode("in.wav " + arguments + " --title 'Grüße ♪'")), "");
        EXPECT_THAT(mustRun("ffprobe -v error -of csv -show_entries stream=codec_name,bit_rate:format_tags=title",
                            folder / arguments.substr(0, 5)),
                    testing::AllOf(HasSubstr(stream), HasSubstr("Grüße ♪")));
    }
}

TEST_F(Transcode, FailsInOneLineAndLeavesTheFolderAsItWas) {
    mustRun("sox -n -r 16000 -c 2 -b 8", folder / "other.wav", "trim 0 0.1");
    Bytes twelveBits = readBytes(folder / "in.wav");
    twelveBits.at(34) = 12; // wBitsPerSample
    writeBytes(folder / "12bits.wav", twelveBits);
    writeText(folder / "text.wav", "not audio");
    // The link has another name but leads to the input, so comparing names alone would not notice
    // that writing to it destroys the source.
    std::filesystem::create_symlink("in.wav", folder / "link.wav");
    // cksum lists checksum, size and name, so a changed, added or removed file shows up.
    const auto contents = [&] { return mustRun("cd", folder.path(), "&& cksum *"); };
    // Taken after the last input is created; otherwise the inputs themselves would count as
    // changes.
    const std::string before = contents();

    const struct {
        const char* arguments;
        const char* message;
        const char* setup = "";
    } cases[] = {
        {"in.wav", "OUT is required"},
        {"absent.wav out.wav", "absent.wav: No such file"},
        {"text.wav out.wav", "text.wav: not a WAV"},
        {"in.wav link.wav", "link.wav: is the input file"},
        {"in.wav absent/out.wav", "absent/out.wav: No such file"},
        {"in.wav out.ogg", "out.ogg: the name must end in"},
        {"in.wav out.wav --codec g729", "out.wav: a WAV file's codec is"},
        {"in.wav out.mp3 --codec g729", "out.mp3: --codec is for"},
        {"in.wav out.wav --title a", "out.wav: --bitrate and --title are for"},
        {"in.wav out.mp2 --vbr", "out.mp2: --vbr is for"},
        {"12bits.wav out.wav", "out.wav needs 8000 Hz, 16 bits, mono"},
        {"in.wav out.mp3 --bitrate 320", "out.mp3: cannot be written at 320 kbit/s from 8000 Hz"},
        {"other.wav out.mp2", "out.mp2 needs 16000 Hz, 16 bits, stereo"},
        {"other.wav out.kdx", "out.kdx needs 8000 Hz, 16 bits, mono"},
        {"other.wav text.wav --codec gsm", "text.wav needs 16000 Hz, 16 bits, mono"},
        {"in.wav out.wav", "out.wav: File too large", "trap '' XFSZ && ulimit -f 4 &&"},
    };
    // In the last case the ignored XFSZ signal turns the file size limit into a write error
    // instead of killing the program. The 15 KB output exceeds the limit midway, so the partial
    // file must be removed.
    for (const auto& [arguments, message, setup] : cases) {
        const CommandResult result = transcode(arguments, setup);
        EXPECT_EQ(result.status, 1) << arguments;
        EXPECT_THAT(result.output, HasSubstr(message));
        EXPECT_EQ(std::ranges::count(result.output, '\n'), 1) << result.output;
        // Checking after each case shows which one left a trace, and that existing targets such as
        // text.wav survive a failure.
        EXPECT_EQ(contents(), before) << arguments;
    }
}

} // namespace
} // namespace vek::test
