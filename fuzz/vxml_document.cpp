// Runs the input as a document. Its length chooses the medium and the keys that the caller presses.
#include <qo/fs.h>
#include <qo/sys.h>
#include <qo/util.h>
#include <vek/vxml.h>

#include <array>
#include <fstream>

namespace {

using qo::js::ValuePtr;

constexpr unsigned kTicks = 120;
constexpr unsigned kTickMs = 700; // so that time-outs and recordings end within a run
constexpr std::string_view kKeys = "1234#2*#10#";

uint32_t now = 0;

/// A folder in which the input is the only document.
struct Site {
    Site() {
        folder.createFolder();
        qo::sys::setProperty("user.temp", folder.toString());
        qo::sys::Time::setClock([] { return now; });
    }
    ~Site() { std::filesystem::remove_all(folder.native()); }

    const qo::fs::Path folder =
        qo::fs::Path(qo::sys::getProperty("user.temp")).append(qo::util::UUID().value().toHex());
    const qo::fs::Path document = qo::fs::Path(folder).append("a.vxml");
};

struct Host : vek::vxml::IListener {
    ValuePtr onObject(const qo::String&, const vek::TArray<vek::vxml::Parameter>& params) override {
        return params.empty() ? nullptr : params[0].value;
    }
};

/// The script engine cannot be interrupted, so a script's loop could only ever be found as a time-out.
bool mayLoop(std::string_view text) {
    for (size_t at = 0; (at = text.find("for", at)) != text.npos; ++at) {
        if (!text.substr(at).starts_with("form"))
            return true;
    }
    return text.find("while") != text.npos;
}

ValuePtr echo(const qo::js::Arguments& arguments) {
    return arguments.at(0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const Site site;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (mayLoop(text))
        return 0;
    std::ofstream(site.document.native()) << text;

    const auto host = boost::make_shared<Host>();
    const auto call = vek::vxml::IOrlem::New();
    call->setListener(host);
    const auto vocoder = size % 3 == 0 ? vek::codec::VOCODER_TYPE_G711_ULAW : vek::codec::VOCODER_TYPE_NULL;
    if (!call->start(site.document.toURL().toString(false), {8000, 16, 1}, vocoder, "",
                     {qo::js::IFunction::New("echo", echo)}, nullptr, "", 3))
        return 0;

    std::array<uint8_t, 320> frame{};
    const size_t ticksPerKey = 1 + size % 23;
    for (unsigned tick = 1; tick <= kTicks && call->tick(); ++tick, now += kTickMs) {
        call->write(frame.data(), call->read(frame.data(), frame.size()));
        if (tick % ticksPerKey == 0)
            call->inputDtmf(qo::String(kKeys.substr(tick / ticksPerKey % kKeys.size(), 1 + size % 2)));
    }
    if (const ValuePtr value = call->exitValue())
        value->toString();
    return 0;
}
