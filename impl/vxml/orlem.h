#pragma once

#include "impl/vxml/exec/executer.h"

#include <boost/enable_shared_from_this.hpp>

#include <atomic>
#include <deque>
#include <optional>

namespace vek::vxml::impl {

class Orlem final : public IOrlem, public boost::enable_shared_from_this<Orlem> {
public:
    ~Orlem() override { stop(); }

    void setListener(boost::weak_ptr<IListener> listener) override;
    bool start(const qo::String& url, const Format& pcmFormat, codec::VocoderType vocoderType,
               const qo::String& sessionVarScript, const TArray<boost::shared_ptr<qo::js::IFunction>>& functions,
               boost::shared_ptr<ITTS> tts, const qo::String& recordDir, unsigned maxDepth) override;
    void stop() override;
    bool isStarted() const override { return _started; }
    bool isFinished() const override { return _finished; }
    Format pcmFormat() const override;
    codec::VocoderType vocoderType() const override;
    bool tick() override;
    void inputDtmf(const qo::String& digits) override;
    unsigned read(void* buffer, unsigned size) override;
    unsigned write(const void* buffer, unsigned size) override;
    bool reserved(unsigned, unsigned) override { return false; }
    qo::js::ValuePtr exitValue() const override;
    bool isPlaying() const override;

private:
    using QueuePtr = boost::shared_ptr<callback::CallbackQueue>;

    struct Pending {
        QueuePtr asker; // whose `<object>` an answer is for
        callback::RecordPtr record;
    };

    // Under the session lock.
    void reset();
    bool buildTree(const boost::shared_ptr<VXML>& document);
    unsigned takeElapsedTime();
    void advance();
    void step();
    bool takeRecords(const QueuePtr& callbacks);
    std::optional<Pending> nextRecord();

    // Outside it.
    void deliver();
    boost::shared_ptr<IListener> listener() const;
    void answerObject(const QueuePtr& asker, bool heard, qo::js::ValuePtr answer);

    mutable qo::sys::Mutex _mutex;
    boost::shared_ptr<OrlemContext> _context;
    ContextPtr _executeContext;
    ExecuterPtr _root;
    std::atomic<bool> _started = false;
    std::atomic<bool> _finished = true;
    std::string _dtmf; // since the last tick
    boost::weak_ptr<IListener> _listener;
    uint32_t _lastTick = 0;
    bool _stepping = false; // so a call that has got the lock comes from a host function or the speaker
    bool _stopAfterStep = false;
    std::deque<Pending> _pending; // told by the steps and not yet handed on, oldest first
    bool _delivering = false;     // a tick is handing them on, and will take the rest too
};

} // namespace vek::vxml::impl
