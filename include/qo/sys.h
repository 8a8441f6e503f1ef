// Threads, locks, the clock and the process's properties. Any thread may call these.
#pragma once

#include <qo/string.h>

#include <condition_variable>
#include <functional>
#include <mutex>

namespace qo::sys {

/// The thread that holds it may take it again.
using Mutex = std::recursive_mutex;
using ScopedLock = std::lock_guard<Mutex>;

/// One thread's way to wake another. A signal given while nobody waits is kept for the next `wait`, which consumes it.
class QO_API SyncPoint {
public:
    void signal();
    void wait();
    /// False when `ms` of real time pass without a signal.
    bool wait(unsigned ms);

private:
    std::mutex _mutex;
    std::condition_variable _changed;
    bool _signalled = false;
};

class QO_API IRunnable : public IBase {
public:
    virtual void run() = 0;
    /// Is called from another thread, perhaps more than once, to make `run` return soon.
    virtual void stop() = 0;
};

class QO_API IThread : public IBase {
public:
    /// Starts `run` at once; null when the system has no thread to give. The destructor stops the thread.
    /// A priority above 0 is a wish, granted when the process has the right. A stack of 0 bytes is the system's usual.
    static boost::shared_ptr<IThread> New(boost::shared_ptr<IRunnable> runnable, int priority, unsigned stackBytes);

    /// Calls the runnable's `stop` and, unless this is the thread itself, waits until `run` has returned.
    virtual void stop() = 0;
    virtual bool isRunning() const = 0;
};

class QO_API Time {
public:
    /// Monotonic milliseconds that wrap after 49 days: compare differences, never the counts.
    static uint32_t tickCount();

    /// Makes `tickCount` ask `clock`, for simulated time; an empty function restores the system's clock.
    /// Whichever threads use the library call it.
    static void setClock(std::function<uint32_t()> clock);
};

/// Empty for an unknown name. Until they are set, "app.path" is the running program and "user.temp" the folder for
/// temporary files.
QO_API String getProperty(const String& name);
QO_API void setProperty(const String& name, const String& value);

} // namespace qo::sys
