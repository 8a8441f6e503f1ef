#include <qo/sys.h>

#include <boost/make_shared.hpp>
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <utility>

namespace qo::sys {
namespace {

constexpr int kRaisedNiceness = -10;

/// What a thread shares with its handle, which the thread itself may release.
struct Job : std::enable_shared_from_this<Job> {
    boost::shared_ptr<IRunnable> runnable;
    int priority = 0;
    std::atomic<bool> running = true;
};

thread_local const Job* currentJob = nullptr;

void* runJob(void* argument) {
    const auto job = static_cast<Job*>(argument)->shared_from_this();
    currentJob = job.get();
    if (job->priority > 0)
        setpriority(PRIO_PROCESS, gettid(), kRaisedNiceness);
    job->runnable->run();
    job->running = false;
    return nullptr;
}

/// Over POSIX threads, since `std::thread` cannot be given a stack size.
class Thread final : public IThread {
public:
    Thread(boost::shared_ptr<IRunnable> runnable, int priority) {
        _job->runnable = std::move(runnable);
        _job->priority = priority;
    }

    ~Thread() override {
        if (!_joinable)
            return;
        stop();
        if (_joinable)
            pthread_detach(_thread);
    }

    bool start(unsigned stackBytes) {
        pthread_attr_t attributes;
        pthread_attr_init(&attributes);
        if (stackBytes != 0)
            pthread_attr_setstacksize(&attributes, stackBytes);
        _joinable = pthread_create(&_thread, &attributes, runJob, _job.get()) == 0;
        pthread_attr_destroy(&attributes);
        return _joinable;
    }

    void stop() override {
        _job->runnable->stop();
        if (currentJob == _job.get())
            return;
        const std::lock_guard lock(_joinMutex);
        if (std::exchange(_joinable, false))
            pthread_join(_thread, nullptr);
    }

    bool isRunning() const override { return _job->running; }

private:
    std::shared_ptr<Job> _job = std::make_shared<Job>();
    std::mutex _joinMutex;
    pthread_t _thread{};
    bool _joinable = false;
};

} // namespace

boost::shared_ptr<IThread> IThread::New(boost::shared_ptr<IRunnable> runnable, int priority, unsigned stackBytes) {
    QO_ASSERT(runnable);
    auto thread = boost::make_shared<Thread>(std::move(runnable), priority);
    return thread->start(stackBytes) ? thread : nullptr;
}

void SyncPoint::signal() {
    const std::lock_guard lock(_mutex);
    _signalled = true;
    _changed.notify_one();
}

void SyncPoint::wait() {
    std::unique_lock lock(_mutex);
    _changed.wait(lock, [this] { return std::exchange(_signalled, false); });
}

bool SyncPoint::wait(unsigned ms) {
    std::unique_lock lock(_mutex);
    return _changed.wait_for(lock, std::chrono::milliseconds(ms), [this] { return std::exchange(_signalled, false); });
}

} // namespace qo::sys
