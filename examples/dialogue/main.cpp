// Runs a VoiceXML document as one call: live on the sound card, or on a simulated clock into a WAV file.
#include "../host.h"
#include "../output_file.h"
#include "scripted_keys.h"
#include "terminal_keys.h"

#include <qo/sys.h>
#include <vek/dev.h>
#include <vek/dsp.h>
#include <vek/vxml.h>

namespace {

using host::Failure;
using host::kTickMs;
using qo::String;
using vek::vxml::IOrlem;

constexpr unsigned kMaxDepth = 16;
// Ends the simulation of a document that would keep the call open: 600000 ms is 30000 ticks of 20
// ms.
constexpr unsigned kLongestSimulationMs = 10 * 60 * 1000;

struct Options {
    std::string document;
    std::string keys;
    std::string out;
    std::string in;
    unsigned rate = 8000;
    std::string recordDir;

    // The tick buffer, the sound card, the WAV file and the caller's voice all go by this one
    // format. At 8000 Hz a tick of 20 ms is 160 samples, or 320 bytes.
    vek::Format format() const { return {rate, 16, 1}; }
};

/// One line, however the document broke its text.
void print(const char* what, const String& text) {
    std::cout << what;
    for (const String& line : text.tokenise("\r\n", true, true))
        std::cout << ' ' << line;
    std::cout << std::endl;
}

class Printer final : public vek::vxml::IListener {
public:
    void onLog(const String& label, const String& text) override { print("log:", text.empty() ? label : text); }
    void onUnhandledEvent(const String& event, const String&, const String&) override { print("event:", event); }
    void onDocumentSwitch(const String&, const String& to) override { print("document:", to); }
    void onDisconnect() override { print("disconnect", ""); }

    qo::js::ValuePtr onObject(const String& classid, const vek::TArray<vek::vxml::Parameter>&) override {
        print("object:", classid);
        return nullptr; // this host offers no services
    }
};

/// The variables of an `<exit namelist>` as "a=1 b=2"; any other value as scripts would show it.
String describe(const qo::js::IValue& value) {
    const auto* object = dynamic_cast<const qo::js::IObject*>(&value);
    // An object with any other text, such as an array, is shown as that text; a plain object goes
    // on to have its properties listed.
    if (!object || object->toString() != "[object Object]")
        return value.toString();
    String text;
    for (const String& name : object->names()) {
        // Each pair brings its own leading space, and a name whose property is null is left out.
        if (const auto property = object->get(name))
            text.append(" " + name + "=" + property->toString());
    }
    return text;
}

String urlOf(const std::string& path) {
    // An empty path stays empty instead of becoming a URL, which is how a missing --record-dir
    // reaches the session.
    return path.empty() || path.starts_with("file:") ? String(path) : qo::fs::Path(path).toURL().toString(false);
}

void start(IOrlem& call, const Options& options) {
    const String url = urlOf(options.document);
    if (call.start(url, options.format(), vek::codec::VOCODER_TYPE_NULL, /*sessionVarScript=*/"", /*functions=*/{},
                   /*tts=*/nullptr, urlOf(options.recordDir), kMaxDepth))
        return;

    // The session tells only that it did not start. Opening the document again separates a file
    // that cannot be opened from one that cannot be parsed.
    const auto file = qo::fs::IFile::New(qo::URL(url).getPath());
    // Attached before `open`, so that it can hold the error of that call.
    const qo::em::CatchError error(file.get());
    file->open(qo::fs::Access::Read, qo::fs::Disposition::Existing);
    throw Failure(options.document, error.code() ? error.text() : "not a well-formed VoiceXML document");
}

/// Carries keys and audio between the caller and the session, a tick at a time.
class Line {
public:
    // The call is borrowed and must outlive the line. One buffer serves both directions, so a
    // frame has to be played before `listenTo` overwrites it.
    Line(IOrlem& call, const Options& options)
        : _call(call), _keys(options.keys), _frame(options.format().bytesForMs(kTickMs)) {}

    /// False when the call is over and its last prompt has played.
    bool tick() {
        // Once per tick and no more, since `ScriptedKeys` adds 20 ms to its count of quiet time at
        // a call.
        _keys.press(_call);
        return _call.tick() || _call.isPlaying();
    }

    bool playTo(vek::IRender& ear) {
        _call.read(_frame.data(), _frame.size()); // a short read is padded with silence
        return ear.write(_frame.data(), _frame.size()) == _frame.size();
    }

    /// Without a `voice`, or when it falls short, the caller is silent; the result is then false.
    bool listenTo(vek::ISource* voice) {
        const unsigned spoken = voice ? voice->read(_frame.data(), _frame.size()) : 0;
        // The call gets a full frame even when the voice has ended, so its input keeps step with
        // the ticks. Zero is silence in 16-bit samples.
        std::fill(_frame.begin() + spoken, _frame.end(), 0);
        _call.write(_frame.data(), _frame.size());
        return spoken == _frame.size();
    }

private:
    IOrlem& _call;
    host::ScriptedKeys _keys;
    std::vector<uint8_t> _frame;
};

boost::shared_ptr<vek::ISource> openVoice(const Options& options) {
    if (options.in.empty())
        return nullptr;
    auto voice = boost::dynamic_pointer_cast<vek::ISource>(host::openAudioFile(options.in));
    // The voice's bytes go into the call without conversion, so the formats must be equal.
    if (voice->format() != options.format())
        throw Failure(options.in,
                      "is " + host::describe(voice->format()) + "; the call needs " + host::describe(options.format()));
    return voice;
}

void simulate(IOrlem& call, const Options& options) {
    // Opened before the output, so that an unsuitable voice file fails before anything is created.
    const auto voice = openVoice(options);
    host::OutputFile output(options.out);
    const auto wav = vek::mmf::IWavFileRender::New(output.stream());
    wav->open(vek::toWaveFormat(options.format()));

    // Static, so that the clock function needs no capture and still has a live variable to read
    // after this function returns.
    static uint32_t now = 0;
    qo::sys::Time::setClock([] { return now; });
    Line line(call, options);
    // Time moves one tick per round, without waiting. A voice that falls short does not end the
    // call, because the result of `listenTo` is ignored; a refused write in `playTo` does.
    for (now = kTickMs; now <= kLongestSimulationMs && line.tick() && line.playTo(*wav->render()); now += kTickMs)
        line.listenTo(voice.get());

    // Closed before `commit`, which checks the stream for errors and then gives the file its final
    // name.
    wav->close();
    output.commit();
}

/// The sound card sets the pace.
void converse(IOrlem& call, const Options& options) {
    const auto card = vek::dev::IFullDuplexDevice::New({}, {});
    card->setKelsinFlags(vek::dsp::KELSIN_FLAG_ECHO_CANCELLATION);
    if (!card->open(options.format()))
        throw Failure("sound card", "does not open for " + host::describe(options.format()) + "; try --out");

    // Made after the card has opened, so a failure there leaves the terminal alone. The destructor
    // restores the usual mode when the loop throws, too.
    const host::TerminalKeys terminal;
    Line line(call, options);
    while (!terminal.hungUp() && line.tick()) {
        // A short frame from the microphone means a lost card here, whereas in `simulate` a short
        // voice becomes silence.
        if (!line.playTo(*card->render()) || !line.listenTo(card->source()))
            throw Failure("sound card", "has gone");
        // Takes at most one key per tick; without one, an empty string is passed.
        call.inputDtmf(terminal.take());
    }
    card->render()->flush();
}

void runCall(const Options& options) {
    const auto printer = boost::make_shared<Printer>();
    const auto call = IOrlem::New();
    call->setListener(printer);
    start(*call, options);

    if (options.out.empty())
        converse(*call, options);
    else
        simulate(*call, options);

    if (const auto value = call->exitValue())
        print("exit:", describe(*value));
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    CLI::App app("Runs DOCUMENT as a call on the sound card, with keys from the terminal.", "dialogue");
    app.add_option("DOCUMENT", options.document, "A VoiceXML 2.0 file, or its file: URL")->required();
    app.add_option("--keys", options.keys, "Bursts such as 1,4711#; each is pressed after a second of quiet")
        ->type_name("KEYS");
    CLI::Option* out =
        app.add_option("--out", options.out, "Simulate the call, ten minutes at most, and write what the caller hears")
            ->type_name("FILE.wav");
    app.add_option("--in", options.in, "The simulated caller's voice, from the start of the call")
        ->type_name("FILE.wav")
        ->needs(out);
    app.add_option("--rate", options.rate, "The sample rate; 8000 by default")
        ->type_name("HZ")
        ->check(CLI::Range(4000, 192000));
    app.add_option("--record-dir", options.recordDir, "Where recordings are kept until the call ends")
        ->type_name("DIR");
    return host::run(app, argc, argv, [&] { runCall(options); });
}
