// A host on a simulated clock, which notes what the caller hears and what the document tells.
#pragma once

#include "tests/support/files.h"

#include <vek/vxml.h>

#include <gmock/gmock.h>

#include <map>

namespace vek::test {

using Lines = std::vector<std::string>;

/// Notes a log as its text, or "LABEL: TEXT"; an unhandled event as "EVENT <ELEMENT> MESSAGE".
struct Notes : vxml::IListener {
    void onLog(const qo::String& label, const qo::String& text) override;
    void onUnhandledEvent(const qo::String& event, const qo::String& message, const qo::String& element) override;
    void onDocumentSwitch(const qo::String& from, const qo::String& to) override;
    void onDisconnect() override { note("disconnect"); }
    qo::js::ValuePtr onObject(const qo::String& classid, const TArray<vxml::Parameter>& params) override;

    void note(const qo::String& line);

    Lines lines;
    std::function<void()> afterNote = [] {};
    std::function<qo::js::ValuePtr(const TArray<vxml::Parameter>&)> answer = [](const auto&) { return nullptr; };
};

class Call {
public:
    static constexpr unsigned kTickMs = 20;

    Call();

    /// Writes a document around `content`, and a prompt of about 200 ms for every src="NAME.wav" in it.
    void write(const std::string& name, const std::string& content, const std::string& rootAttributes = "");
    qo::String urlOf(const std::string& name) const;

    bool startAt(const std::string& name);
    /// Writes "main.vxml" and starts it.
    void start(const std::string& content);

    /// A tick, a read and a write.
    bool tick();
    void wait(unsigned ms);
    /// Until the prompts have played and the document has had time to listen.
    void waitForQuiet();
    /// Once it is quiet.
    void press(const qo::String& keys);
    /// Until the session has ended and its prompts have played. Returns what it told.
    Lines finish();
    /// `start`, then `finish`.
    Lines run(const std::string& content);

    /// The prompts in the audio since the last call, matched sample for sample. One that was cut short is "NAME...".
    std::string heard();

    const TempFolder folder;
    const boost::shared_ptr<Notes> notes = boost::make_shared<Notes>();
    boost::shared_ptr<vxml::IOrlem> session = vxml::IOrlem::New();

    // For `start`.
    Format format{8000, 16, 1};
    codec::VocoderType vocoder = codec::VOCODER_TYPE_NULL;
    qo::String sessionScript;
    TArray<boost::shared_ptr<qo::js::IFunction>> functions;
    boost::shared_ptr<vxml::ITTS> speaker;
    qo::String recordDir = urlOf("calls/recordings");
    unsigned maxDepth = 4;

    Bytes played;              ///< Every byte read.
    Bytes voice;               ///< What the caller has yet to say, before falling silent.
    unsigned frameBytes = 320; ///< Of each read and write.
    unsigned elapsedMs = 0;

private:
    std::map<std::string, Pcm> _prompts;
};

void writeWav(const std::filesystem::path& path, PcmView samples, unsigned sampleRate = 8000);

/// A form with one block.
std::string block(const std::string& content);
/// A `<log>` of an expression.
std::string show(const std::string& expression);

} // namespace vek::test
