// The VoiceXML 2.0 interpreter. A session has no thread: its host drives it, as a rule once every 20 ms.
//
//     auto call = IOrlem::New();
//     call->start("file:///srv/bank.vxml", {8000, 16, 1}, codec::VOCODER_TYPE_NULL, "", {}, nullptr, "", 8);
//     while (call->tick() || call->isPlaying()) {
//         line.send(frame, call->read(frame, sizeof frame));
//         call->write(frame, line.receive(frame, sizeof frame));
//         call->inputDtmf(line.keys());
//     }
//
// docs/voicexml.md says what documents can do.
#pragma once

#include <qo/js.h>
#include <vek/codec.h>
#include <vek/vek.h>

#include <boost/weak_ptr.hpp>

namespace vek::vxml {

/// A `<param>`: a script string for a "value", or the result of an "expr".
struct VEK_API Parameter {
    Parameter() = default;
    Parameter(qo::String paramName, boost::shared_ptr<qo::js::IValue> paramValue)
        : name(std::move(paramName)), value(std::move(paramValue)) {}

    qo::String name;
    boost::shared_ptr<qo::js::IValue> value;
};

} // namespace vek::vxml

extern template class vek::TArray<vek::vxml::Parameter>;
extern template class VEK_API vek::TArray<boost::shared_ptr<qo::js::IFunction>>;

namespace vek::vxml {

/// A host's text-to-speech provider.
class VEK_API ITTS : public IBase {
public:
    /// The "file" URLs of audio that, played in order, says `text`. The other two are the attributes of the `<say-as>`
    /// around the text, or empty. Is called inside `tick`, by every session that was given this provider.
    virtual qo::TArray<qo::String> speak(const qo::String& text, const qo::String& interpretAs,
                                         const qo::String& format) = 0;
};

/// What a document tells its host. The calls come one at a time, in the document's order, at the end of `tick` and on
/// its thread. The session is not locked meanwhile: a listener may do anything with it, even release it, and may wait
/// for another thread that ticks it. A tick that ends while a call is in progress leaves what its step told to the tick
/// that made the call, which passes it on once the call has returned.
class VEK_API IListener : public IBase {
public:
    /// An `<object>` asks for a service. The answer fills the item; null raises "error.unsupported.objectname".
    virtual boost::shared_ptr<qo::js::IValue> onObject(const qo::String& /*classid*/,
                                                       const TArray<Parameter>& /*params*/) {
        return nullptr;
    }

    /// The document has hung up, and the session has ended.
    virtual void onDisconnect() {}

    /// No handler took an event. `element` is the tag of the element that raised it, if one did.
    virtual void onUnhandledEvent(const qo::String& /*event*/, const qo::String& /*message*/,
                                  const qo::String& /*element*/) {}

    virtual void onLog(const qo::String& /*label*/, const qo::String& /*text*/) {}

    /// The session has gone from one URL to another. Subdialogs come and go unannounced.
    virtual void onDocumentSwitch(const qo::String& /*from*/, const qo::String& /*to*/) {}
};

/// One call. It is idle, then running, then ended; `stop` makes it idle again.
///
/// Any thread may call any operation: one lock keeps them apart. Sessions share nothing but what their host gives them.
/// Host functions and the speaker run inside `tick`, and may call their own session: a `stop` then takes effect after
/// the step, a `start` fails, and a `tick` does nothing.
class VEK_API IOrlem : public IBase {
public:
    /// `start` lowers a greater `maxDepth` to this, because every subdialog takes room on the stack.
    static constexpr unsigned kMaxDepth = 64;

    static boost::shared_ptr<IOrlem> New();

    /// Lasts from one session to the next. Without a listener, what documents tell is dropped.
    virtual void setListener(boost::weak_ptr<IListener> listener) = 0;

    /// Stops, then loads the first document. On a failure the session stays idle; why a document or a script was
    /// refused is logged.
    ///
    /// @param url              A "file" URL. Its fragment may name the first dialog.
    /// @param pcmFormat        The audio of a PCM session, which plays and records WAV files.
    /// @param vocoderType      Unless it is `VOCODER_TYPE_NULL`, the audio is this codec's and the files are KDX files.
    /// @param sessionVarScript Declares the session's variables. Runs anew for every subdialog.
    /// @param functions        Become global functions once that script has run. None may be null.
    /// @param tts              Null for the built-in speaker, which says digits and the decimal point with the files
    ///                         "tts/0.wav" to "tts/9.wav" and "tts/dot.wav" beside the program ("app.path").
    /// @param recordDir        The "file" URL of the folder for recordings; empty for "orlem/record/" in "user.temp".
    ///                         It is made when first needed, for its owner only.
    /// @param maxDepth         Subdialogs nest `maxDepth - 1` deep, and handlers may raise `maxDepth` events in a row.
    virtual bool start(const qo::String& url, const Format& pcmFormat, codec::VocoderType vocoderType,
                       const qo::String& sessionVarScript,
                       const TArray<boost::shared_ptr<qo::js::IFunction>>& functions, boost::shared_ptr<ITTS> tts,
                       const qo::String& recordDir, unsigned maxDepth) = 0;

    /// Drops the session and deletes its recordings, as the destructor does.
    virtual void stop() = 0;

    /// Running or ended.
    virtual bool isStarted() const = 0;
    /// Idle or ended.
    virtual bool isFinished() const = 0;

    // As given to `start`; zero while idle.
    virtual Format pcmFormat() const = 0;
    virtual codec::VocoderType vocoderType() const = 0;

    /// Lets the time since the last tick pass, by `qo::sys::Time::tickCount`, and takes one step unless prompts are
    /// playing. False when the session no longer runs.
    virtual bool tick() = 0;

    /// Keys that the caller has pressed. Between two ticks the last ten are kept.
    virtual void inputDtmf(const qo::String& digits) = 0;

    /// Fills `buffer` with what to play now, silence when there is no prompt, and returns the bytes; 0 while idle.
    ///
    /// PCM falls short of `size` only at the end of a file, and the rest of the buffer is silence then. A vocoder
    /// session gives one packet, and skips a prompt whose packets do not fit.
    virtual unsigned read(void* buffer, unsigned size) = 0;

    /// Takes what the caller says, as PCM or as one packet; only a `<record>` keeps it. Returns `size`; 0 while idle.
    virtual unsigned write(const void* buffer, unsigned size) = 0;

    /// Does nothing, and returns false.
    virtual bool reserved(unsigned, unsigned) = 0;

    /// What `<exit>` gave, or null. It stays valid after `stop`.
    virtual boost::shared_ptr<qo::js::IValue> exitValue() const = 0;

    /// Whether a prompt or a `<break>` is playing or queued. A session that has ended still plays out its last prompts
    /// while the host goes on with `tick` and `read`.
    virtual bool isPlaying() const = 0;
};

} // namespace vek::vxml
