// Many calls of the demo at once on one thread, on a simulated clock. A call that ends is followed by a new one.
//
//     vxml_bench EXAMPLES_FOLDER SESSIONS CALLS
//
// Prints the share of a core that they would take in real time, the kilobytes of a session, and the kilobytes by which
// the process grew from the first fifth of the calls to the last call.
#include "examples/dialogue/scripted_keys.h"

#include <qo/fs.h>
#include <qo/sys.h>

#include <sys/resource.h>

#include <array>
#include <cstdio>
#include <ctime>

namespace {

constexpr vek::Format kFormat{8000, 16, 1};
constexpr unsigned kRampTicks = 1000; // over which the first calls arrive, about the length of one

class Caller {
public:
    /// True when a call has ended as the demo should.
    bool tick(const qo::String& url) {
        if (!_call->isStarted()) {
            QO_ASSERT(_call->start(url, kFormat, vek::codec::VOCODER_TYPE_NULL, "", {}, nullptr, "", 8));
            _keys = host::ScriptedKeys("1,4711#");
        }
        _keys.press(*_call);
        const bool running = _call->tick();
        std::array<uint8_t, kFormat.bytesForMs(host::kTickMs)> frame;
        _call->read(frame.data(), frame.size());
        _call->write(frame.data(), frame.size());
        if (running)
            return false;
        QO_ASSERT(_call->exitValue());
        _call->stop();
        return true;
    }

private:
    boost::shared_ptr<vek::vxml::IOrlem> _call = vek::vxml::IOrlem::New();
    host::ScriptedKeys _keys{""};
};

long peakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

/// Every session that plays a prompt has a file open.
void allowManyFiles() {
    rlimit files{};
    getrlimit(RLIMIT_NOFILE, &files);
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);
}

} // namespace

int main(int argc, char** argv) {
    QO_ASSERT(argc == 4);
    allowManyFiles();
    qo::sys::setProperty("app.path", qo::fs::Path(argv[1]).append("dialogue").toString());
    const qo::String url = qo::fs::Path(argv[1]).append("demo/demo.vxml").toURL().toString(false);
    const unsigned sessions = std::stoul(argv[2]);
    const unsigned calls = std::stoul(argv[3]);

    static unsigned ticks = 0;
    qo::sys::Time::setClock([] { return ticks * host::kTickMs; });
    const long idleKilobytes = peakKilobytes();
    long warmKilobytes = 0;
    std::vector<Caller> callers;
    double sessionSeconds = 0;
    for (unsigned ended = 0; ended < calls;) {
        callers.resize(std::min(sessions, ++ticks * sessions / kRampTicks));
        for (Caller& caller : callers)
            ended += caller.tick(url);
        sessionSeconds += callers.size() * host::kTickMs / 1000.0;
        if (ended <= calls / 5)
            warmKilobytes = peakKilobytes();
    }

    const double cpuSeconds = static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
    std::printf("%.3f %ld %ld\n", sessions * cpuSeconds / sessionSeconds, (peakKilobytes() - idleKilobytes) / sessions,
                peakKilobytes() - warmKilobytes);
}
