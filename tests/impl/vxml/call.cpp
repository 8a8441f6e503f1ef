/*
 * Plays the telephone side of a VoiceXML session on a clock that moves only with tick. Each tick
 * advances the time, lets the session work, collects a frame of its audio in played and hands it a
 * frame of the caller's voice; wait, waitForQuiet, press and finish are all built on it. Prompts
 * are generated noise, unique to their names, which lets heard turn the collected audio back into
 * names. What the document tells arrives through Notes and is returned by finish.
 */
#include "tests/impl/vxml/call.h"

#include <qo/fs.h>
#include <qo/sys.h>
#include <vek/mmf.h>

#include <algorithm>

namespace vek::test {
namespace {

constexpr unsigned kLongestCallMs = 120'000;

// 4095 ms before the wrap, so the 205th tick of a thread crosses it. It is not set back between
// calls: a later Call goes on from where the last one stopped.
thread_local uint32_t now = 0xFFFFF001; // wraps within the first seconds

/// Never silent, and not a whole number of frames.
Pcm promptAudio(const std::string& name) {
    // 1620 samples are 10.125 frames of 160, so prompts start and end inside frames. The name
    // seeds the noise, which makes a prompt the same wherever it is generated.
    Pcm samples = noise(1620, 20000, static_cast<unsigned>(std::hash<std::string>()(name)));
    // Zero is what heard takes for silence, so a prompt must not contain it.
    std::replace(samples.begin(), samples.end(), 0, 1);
    return samples;
}

/// The clock and the built-in speaker's files belong to the process.
struct Platform {
    Platform() {
        qo::sys::Time::setClock([] { return now; });
        qo::sys::setProperty("app.path", (folder / "host").string());
        std::filesystem::create_directory(folder / "tts");
        for (const std::string name : {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "dot"})
            writeWav(folder / "tts" / (name + ".wav"), digits[name] = promptAudio(name));
    }

    TempFolder folder;
    std::map<std::string, Pcm> digits;
};

qo::String lastPartOf(const qo::String& url) {
    return url.tokenise("/", true, false).back();
}

} // namespace

void Notes::onLog(const qo::String& label, const qo::String& text) {
    note(label.empty() ? text : label + ": " + text);
}

void Notes::onUnhandledEvent(const qo::String& event, const qo::String& message, const qo::String& element) {
    // Trimming drops the blank that an empty message would leave at the end.
    note((event + " <" + element + "> " + message).toTrimed());
}

void Notes::onDocumentSwitch(const qo::String& from, const qo::String& to) {
    note(lastPartOf(from) + " -> " + lastPartOf(to));
}

qo::js::ValuePtr Notes::onObject(const qo::String& classid, const TArray<vxml::Parameter>& params) {
    qo::String line = "object " + classid;
    for (const vxml::Parameter& param : params)
        line.append(" " + param.name + "=" + param.value->toString());
    note(line);
    return answer(params);
}

void Notes::note(const qo::String& line) {
    lines.push_back(line.str());
    // Runs inside the session's callback, after the line has been stored, so a test can react at
    // that very moment.
    afterNote();
}

Call::Call() {
    // Set up once by the first Call and shared by all later ones; each Call takes its own copy of
    // the digits and adds its prompts to that.
    static const Platform platform;
    _prompts = platform.digits;
    session->setListener(notes);
}

void Call::write(const std::string& name, const std::string& content, const std::string& rootAttributes) {
    writeText(folder / name, "<vxml version='2.0' " + rootAttributes + ">" + content + "</vxml>");
    // Cuts the content at every quote, so any quoted NAME.wav gets a file, whatever its attribute.
    // Names with a directory are left alone, and so is a file that exists already: a test can put
    // its own there first.
    for (const qo::String& piece : qo::String(content).tokenise("'\"", true, false)) {
        const std::filesystem::path file = piece.str();
        if (file.extension() == ".wav" && !file.has_parent_path() && !exists(folder / file))
            writeWav(folder / file, _prompts[file.stem()] = promptAudio(file.stem()));
    }
}

// Also called while the members are being initialised, for recordDir, so it may use only members
// declared before that one.
qo::String Call::urlOf(const std::string& name) const {
    return qo::fs::Path(folder.path()).toURL().toString(false) + "/" + name;
}

bool Call::startAt(const std::string& name) {
    return session->start(urlOf(name), format, vocoder, sessionScript, functions, speaker, recordDir, maxDepth);
}

void Call::start(const std::string& content) {
    write("main.vxml", content);
    EXPECT_TRUE(startAt("main.vxml"));
}

bool Call::tick() {
    now += kTickMs;
    elapsedMs += kTickMs;
    const bool running = session->tick();

    // The session must fill up a frame that it only partly used. For plain PCM the whole frame is
    // kept, so any 0xAA left in it would turn up in heard as noise; for a codec only the bytes
    // reported are kept.
    Bytes frame(frameBytes, 0xAA);
    const unsigned size = session->read(frame.data(), frameBytes);
    const bool padded = vocoder == codec::VOCODER_TYPE_NULL && size > 0;
    played.insert(played.end(), frame.begin(), padded ? frame.end() : frame.begin() + size);

    // Zeros make up a full frame once the caller has nothing more to say, so the session hears
    // silence rather than nothing.
    voice.resize(std::max<size_t>(voice.size(), frameBytes));
    session->write(voice.data(), frameBytes);
    voice.erase(voice.begin(), voice.begin() + frameBytes);
    return running;
}

void Call::wait(unsigned ms) {
    // Rounds up to whole ticks: 30 ms take two, or 40 ms.
    for (unsigned waited = 0; waited < ms; waited += kTickMs)
        tick();
}

void Call::waitForQuiet() {
    // Needs 15 quiet ticks in a row, since audio that starts again resets the count. The limit
    // applies to the whole call, not to this wait.
    for (unsigned quietMs = 0; quietMs < 300 && elapsedMs < kLongestCallMs;) {
        tick();
        quietMs = session->isPlaying() ? 0 : quietMs + kTickMs;
    }
}

void Call::press(const qo::String& keys) {
    waitForQuiet();
    session->inputDtmf(keys);
}

Lines Call::finish() {
    // The session may end before its last prompts have played, so ticking goes on until both are
    // done.
    while ((tick() || session->isPlaying()) && elapsedMs < kLongestCallMs) {
    }
    EXPECT_LT(elapsedMs, kLongestCallMs) << "the call does not end";
    return std::exchange(notes->lines, {});
}

Lines Call::run(const std::string& content) {
    start(content);
    return finish();
}

std::string Call::heard() {
    const Pcm audio = toPcm(std::exchange(played, {}));
    const auto isSound = [](int16_t sample) { return sample != 0; };
    std::string names;
    // Skips silence, names the prompt that starts there by its first 8 samples, then follows it as
    // far as the audio agrees. A prompt cut off by silence differs at the first zero and gets the
    // dots. Prompts that follow each other directly are told apart too, as the search resumes
    // where the match ended. Sound that fits no prompt ends the list with noise.
    for (auto at = audio.begin(); (at = std::find_if(at, audio.end(), isSound)) != audio.end();) {
        const auto prompt = std::find_if(_prompts.begin(), _prompts.end(), [&](const auto& known) {
            return audio.end() - at > 8 && std::equal(at, at + 8, known.second.begin());
        });
        if (prompt == _prompts.end())
            return names + " noise";
        const auto [end, promptEnd] = std::mismatch(at, audio.end(), prompt->second.begin(), prompt->second.end());
        names.append(names.empty() ? "" : " ")
            .append(prompt->first)
            .append(promptEnd == prompt->second.end() ? "" : "...");
        at = end;
    }
    return names;
}

void writeWav(const std::filesystem::path& path, PcmView samples, unsigned sampleRate) {
    const auto file = qo::fs::IFile::New(path);
    const auto wav = mmf::IWavFileRender::New(file);
    ASSERT_TRUE(file->open(qo::fs::Access::ReadWrite, qo::fs::Disposition::Create));
    ASSERT_TRUE(wav->open(toWaveFormat({sampleRate, 16, 1})));
    wav->render()->write(samples.data(), samples.size_bytes());
}

std::string block(const std::string& content) {
    return "<form><block>" + content + "</block></form>";
}

// The expression lands in a double-quoted attribute, so it must not contain double quotes, and a
// less-than sign or ampersand has to be escaped.
std::string show(const std::string& expression) {
    return "<log><value expr=\"" + expression + "\"/></log>";
}

} // namespace vek::test
