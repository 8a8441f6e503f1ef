// Copies the audio of any file that the library reads into a new file of another type or coding.
#include "host.h"
#include "output_file.h"
#include "wave_codings.h"

#include <map>

namespace {

using host::Failure;
using Stream = boost::shared_ptr<qo::func::IIO>;
using Render = boost::shared_ptr<vek::IRender>;

// An empty `codec` or `title` and a zero `kbitPerSecond` mean that the option was not given.
// `refuseOptionsOfOtherTypes` relies on this, and the openers fill in the defaults. The command
// line cannot give a bit rate of 0, because its range starts at 8.
struct Options {
    std::string in;
    std::string out;
    std::string codec;
    unsigned kbitPerSecond = 0;
    bool vbr = false;
    std::string title;
};

// These give an open render, or null when it does not open. Releasing a render finishes its file.

Render openWav(const Options& options, const Stream& stream, const vek::Format& format) {
    const auto coding = host::waveCoding(options.codec.empty() ? "pcm" : options.codec, format);
    if (!coding)
        throw Failure(options.out, "a WAV file's codec is pcm, ulaw, alaw, ima, msadpcm or gsm");
    const auto wav = vek::mmf::IWavFileRender::New(stream);
    // The returned pointer aims at the inner render but shares ownership of `wav`, so the writer
    // lives as long as the render is held and goes when it is released.
    return wav->open(coding->format) ? Render(wav, wav->render()) : nullptr;
}

Render openKdx(const Options& options, const Stream& stream) {
    using namespace vek::codec;
    const std::map<std::string, VocoderType> types = {
        {"g711u", VOCODER_TYPE_G711_ULAW}, {"g711a", VOCODER_TYPE_G711_ALAW}, {"g729", VOCODER_TYPE_G729},
        {"g7231", VOCODER_TYPE_G7231},     {"g7221", VOCODER_TYPE_G7221_16K}, {"g7221c", VOCODER_TYPE_G7221_32K}};
    // An unknown codec name fails before a render exists. The source format plays no part here;
    // `transcode` compares it with the render's afterwards.
    const auto type = types.find(options.codec.empty() ? "g711u" : options.codec);
    if (type == types.end())
        throw Failure(options.out, "a KDX file's codec is g711u, g711a, g729, g7231, g7221 or g7221c");
    const auto kdx = vek::mmf::IKDXFileRender::New(stream);
    return kdx->open(type->second) ? Render(kdx, kdx->render()) : nullptr;
}

// Layer 3 in stereo at 44100 Hz gives 64 * 2 = 128; at 22050 Hz it stays 64, since channels
// multiply the figure only from 32000 Hz up. More than two channels take 384 whatever the layer.
// `layer` must be 1 to 3, because it picks the table entry.
unsigned usualKbitPerSecond(unsigned layer, const vek::Format& format) {
    constexpr std::array<unsigned, 3> kMonoByLayer{128, 96, 64};
    constexpr unsigned kSurround = 384;
    if (format.channels > 2)
        return kSurround;
    return kMonoByLayer[layer - 1] * (format.sampleRate >= 32000 ? format.channels : 1);
}

Render openMpeg(const Options& options, const Stream& stream, const vek::Format& format, unsigned layer) {
    const unsigned kbitPerSecond = options.kbitPerSecond ? options.kbitPerSecond : usualKbitPerSecond(layer, format);
    vek::mmf::ID3v2Tag tag;
    if (!options.title.empty())
        tag.frames.append({"TIT2", 0, options.title});
    const auto mpeg = vek::mmf::IMpegFileRender::New(stream);
    // The bit rate is passed in bits per second. A refusal throws here instead of returning null,
    // so that the message can name the rate and the limits of the layer.
    if (!mpeg->open(format.sampleRate, format.channels, 1000 * kbitPerSecond, options.vbr, layer, tag))
        throw Failure(options.out, "cannot be written at " + std::to_string(kbitPerSecond) + " kbit/s from " +
                                       host::describe(format) +
                                       "; it needs 32000, 44100 or 48000 Hz or a half or a quarter of that, " +
                                       (layer == 2 ? "at most 6 channels" : "mono or stereo") +
                                       ", and a bit rate that its layer has for these");
    return {mpeg, mpeg->render()};
}

/// 0 for an extension that is not of MPEG audio.
unsigned mpegLayerOf(const qo::String& extension) {
    for (const unsigned layer : {1, 2, 3}) {
        if (extension == ".mp" + std::to_string(layer))
            return layer;
    }
    return 0;
}

// Layer 0 stands for .wav and .kdx but also for an unknown extension, so out.ogg with --title is
// refused for its title, not for its name.
void refuseOptionsOfOtherTypes(const Options& options, unsigned mpegLayer) {
    if (mpegLayer != 0 && !options.codec.empty())
        throw Failure(options.out, "--codec is for .wav and .kdx");
    if (mpegLayer == 0 && (options.kbitPerSecond != 0 || !options.title.empty()))
        throw Failure(options.out, "--bitrate and --title are for .mp1, .mp2 and .mp3");
    if (mpegLayer != 3 && options.vbr)
        throw Failure(options.out, "--vbr is for .mp3");
}

Render openRender(const Options& options, const Stream& stream, const vek::Format& format) {
    const qo::String extension = qo::fs::Path(options.out).getExtension().toLower();
    const unsigned mpegLayer = mpegLayerOf(extension);
    // Comes before the openers, which would otherwise ignore an option that is not theirs.
    refuseOptionsOfOtherTypes(options, mpegLayer);
    if (extension == ".wav")
        return openWav(options, stream, format);
    if (extension == ".kdx")
        return openKdx(options, stream);
    if (mpegLayer != 0)
        return openMpeg(options, stream, format, mpegLayer);
    throw Failure(options.out, "the name must end in .wav, .kdx, .mp1, .mp2 or .mp3");
}

/// False when the render refuses a write.
bool copyAudio(vek::ISource& source, vek::IRender& render) {
    // Large enough that system calls cost little, small enough to stay in the processor's cache.
    std::vector<uint8_t> buffer(256 * 1024);
    // A read of 0 bytes ends the copy without telling why; `transcode` asks `readError` whether it
    // was a failure.
    while (const unsigned bytes = source.read(buffer.data(), buffer.size())) {
        if (render.write(buffer.data(), bytes) != bytes)
            return false;
    }
    return true;
}

void transcode(const Options& options) {
    // Compares the files and not their names, so another path or a link to the input is caught
    // before `commit` could replace it. An output that does not exist yet sets `absent` instead of
    // throwing.
    if (std::error_code absent; std::filesystem::equivalent(options.in, options.out, absent))
        throw Failure(options.out, "is the input file");
    const auto input = host::openAudioFile(options.in);
    const qo::em::CatchError readError(input->io().get());
    const vek::Format format = input->source()->format();

    host::OutputFile output(options.out);
    // Declared after `output`, so that on a throw the render is released before the unfinished
    // file is removed.
    Render render = openRender(options, output.stream(), format);
    // Comes before the null test, since a stream error explains better why a render did not open.
    output.check();
    if (!render)
        throw Failure(options.out, "cannot be written from " + host::describe(format));
    // The copy neither resamples nor mixes: a 44100 Hz stereo source is refused by a render that
    // takes 8000 Hz mono.
    if (const vek::Format needed = render->format(); needed != format)
        throw Failure(options.in,
                      "is " + host::describe(format) + "; " + options.out + " needs " + host::describe(needed));

    const bool copied = copyAudio(*input->source(), *render);
    // Finishing the file can still write to it. The release must therefore precede the check, or
    // an error in those last writes would be missed, and precede `commit`, or an unfinished file
    // would take the final name.
    render.reset();
    output.check();
    if (!copied)
        throw Failure(options.out, "cannot hold all of the audio");
    // A failed read can end the copy just as the end of the audio does; without this test a
    // shortened copy would be committed.
    if (readError.code())
        throw Failure(options.in, readError.text());
    output.commit();
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    CLI::App app("Writes the audio of IN to OUT, at the same rate and with the same channels.", "transcode");
    app.add_option("IN", options.in, "A WAV, KDX or MPEG audio file")->required();
    app.add_option("OUT", options.out,
                   "Its extension chooses the type: .wav, .kdx, .mp1, .mp2 or .mp3\n"
                   "A 6-channel .mp2 takes left, right, centre, the surrounds, then the LFE")
        ->required();
    // The names are not checked during parsing, because which ones are valid depends on the
    // extension of OUT.
    app.add_option("--codec", options.codec,
                   "For .wav: pcm (default), ulaw, alaw, ima, msadpcm or gsm\n"
                   "For .kdx: g711u (default), g711a, g729, g7231, g7221 or g7221c")
        ->type_name("NAME");
    // The range is a first filter; whether the layer has the rate for this format shows when the
    // render opens.
    app.add_option(
           "--bitrate", options.kbitPerSecond,
           "For MPEG audio, in kbit/s; for stereo at 44100 Hz the default is\n256 (.mp1), 192 (.mp2) or 128 (.mp3)")
        ->type_name("KBIT")
        ->check(CLI::Range(8, 448));
    app.add_flag("--vbr", options.vbr, "For .mp3: vary the bit rate about that figure");
    app.add_option("--title", options.title, "For MPEG audio: the title in the file's tag")->type_name("TEXT");
    return host::run(app, argc, argv, [&] { transcode(options); });
}
