#include "impl/vxml/orlem.h"

#include "impl/vxml/exec/application.h"
#include "impl/vxml/media/internal_tts.h"

#include <algorithm>

namespace vek::vxml {

boost::shared_ptr<IOrlem> IOrlem::New() {
    return boost::make_shared<impl::Orlem>();
}

namespace impl {
namespace {

using qo::sys::ScopedLock;

constexpr size_t kMaxPendingKeys = 10;

bool usable(const Format& pcmFormat, codec::VocoderType vocoderType) {
    return vocoderType == codec::VOCODER_TYPE_NULL ? pcmFormat.valid() : codec::IVocoder::exists(vocoderType);
}

/// Ends with a slash, or names would be resolved beside the folder and not in it.
qo::URL recordingsFolder(const qo::String& recordDir) {
    if (recordDir.empty())
        return qo::fs::Path(qo::sys::getProperty("user.temp")).append("orlem/record/").toURL();
    return qo::URL(recordDir.str().ends_with('/') ? recordDir : recordDir + "/");
}

} // namespace

void Orlem::setListener(boost::weak_ptr<IListener> listener) {
    const ScopedLock lock(_mutex);
    _listener = std::move(listener);
}

bool Orlem::start(const qo::String& url, const Format& pcmFormat, codec::VocoderType vocoderType,
                  const qo::String& sessionVarScript, const TArray<boost::shared_ptr<qo::js::IFunction>>& functions,
                  boost::shared_ptr<ITTS> tts, const qo::String& recordDir, unsigned maxDepth) {
    const ScopedLock lock(_mutex);
    if (_stepping)
        return false;
    reset();

    const auto document = boost::make_shared<VXML>(qo::URL(url));
    if (!usable(pcmFormat, vocoderType) || !document->load())
        return false;

    if (!tts)
        tts = InternalTTS::instance();
    _context = boost::make_shared<OrlemContext>(OrlemSettings{vocoderType, pcmFormat, sessionVarScript, functions,
                                                              std::move(tts), recordingsFolder(recordDir),
                                                              std::min(maxDepth, kMaxDepth)});
    if (!buildTree(document)) {
        reset();
        return false;
    }
    _started = true;
    _finished = false;
    return true;
}

bool Orlem::buildTree(const boost::shared_ptr<VXML>& document) {
    _executeContext = ExecuteContext::New(_context, false);
    if (!_executeContext || !_executeContext->initSession())
        return false;
    _executeContext->document = document;
    _executeContext->pendingDialog = document->url().getFragment();
    try {
        _root = exec::Application::makeTree(_executeContext);
    } catch (const TrEvent&) { // the session script has frozen the global object
        return false;
    }
    return true;
}

void Orlem::stop() {
    const ScopedLock lock(_mutex);
    if (_stepping)
        _stopAfterStep = true;
    else
        reset();
}

void Orlem::reset() {
    _finished = true;
    _started = false;
    _stopAfterStep = false;
    _context.reset();
    _executeContext.reset();
    _root.reset();
    _dtmf.clear();
}

Format Orlem::pcmFormat() const {
    const ScopedLock lock(_mutex);
    return _context ? _context->pcmFormat : Format{};
}

codec::VocoderType Orlem::vocoderType() const {
    const ScopedLock lock(_mutex);
    return _context ? _context->vocoderType : codec::VOCODER_TYPE_NULL;
}

bool Orlem::tick() {
    const auto self = shared_from_this(); // the host may release the session from inside the tick
    std::unique_lock lock(_mutex);
    if (!_root || _stepping)
        return !_finished;

    const QueuePtr callbacks = _context->callbacks;
    advance();
    if (_stopAfterStep)
        reset();
    const bool handOn = takeRecords(callbacks);
    lock.unlock();

    if (handOn)
        deliver();
    return !_finished;
}

unsigned Orlem::takeElapsedTime() {
    const uint32_t now = qo::sys::Time::tickCount();
    const uint32_t before = std::exchange(_lastTick, now);
    return before == 0 ? 0 : now - before;
}

void Orlem::advance() {
    const unsigned elapsed = takeElapsedTime();
    const std::string keys = std::exchange(_dtmf, {});
    if (!_finished) {
        _context->clock += elapsed;
        _context->typedAhead += keys;
        _context->offerKey();
        step();
        _context->offerKey(); // keys typed ahead meet the new prompts before any of them is heard
    }
    _context->playQueue.elapse(elapsed);
    _context->recordQueue.elapse(elapsed);
    _context->giveKeysToRecording();
}

void Orlem::step() {
    _stepping = true;
    try {
        _finished = !_root->execute();
    } catch (...) { // from the host's speaker, or a failed allocation: the step cannot be taken up again
        _finished = true;
        _stepping = false;
        throw;
    }
    _stepping = false;
}

/// Lines up what the step told behind what earlier steps told, so the records keep the document's order whichever
/// thread hands them on. True when this tick is to hand them on: there are some, and no other tick is at it.
bool Orlem::takeRecords(const QueuePtr& callbacks) {
    while (callback::RecordPtr record = callbacks->pop())
        _pending.push_back({callbacks, std::move(record)});
    if (_delivering || _pending.empty())
        return false;
    _delivering = true;
    return true;
}

/// The oldest record not yet handed on; none, and the delivery is over, when all have been.
std::optional<Orlem::Pending> Orlem::nextRecord() {
    const ScopedLock lock(_mutex);
    if (_pending.empty()) {
        _delivering = false;
        return std::nullopt;
    }
    Pending oldest = std::move(_pending.front());
    _pending.pop_front();
    return oldest;
}

// No lock is held while the listener runs, so it may wait for a tick on another thread: that tick only lines its
// records up, and this loop hands them on after the call in progress.
void Orlem::deliver() {
    while (const std::optional<Pending> next = nextRecord()) {
        const auto host = listener();
        qo::js::ValuePtr answer;
        try {
            answer = host ? next->record->deliver(*host) : nullptr;
        } catch (...) { // the listener's: the records after this one wait for the next tick
            const ScopedLock lock(_mutex);
            _delivering = false;
            throw;
        }
        if (boost::dynamic_pointer_cast<callback::Object>(next->record))
            answerObject(next->asker, host != nullptr, std::move(answer));
    }
}

boost::shared_ptr<IListener> Orlem::listener() const {
    const ScopedLock lock(_mutex);
    return _listener.lock();
}

void Orlem::answerObject(const QueuePtr& asker, bool heard, qo::js::ValuePtr answer) {
    const ScopedLock lock(_mutex);
    if (!_context || _context->callbacks != asker) // that session has been stopped meanwhile
        return;
    _context->objectRequest = heard ? OrlemContext::ObjectRequest::Answered : OrlemContext::ObjectRequest::None;
    _context->objectResult = std::move(answer);
}

void Orlem::inputDtmf(const qo::String& digits) {
    const ScopedLock lock(_mutex);
    _dtmf += digits.str();
    if (_dtmf.size() > kMaxPendingKeys)
        _dtmf.erase(0, _dtmf.size() - kMaxPendingKeys);
}

unsigned Orlem::read(void* buffer, unsigned size) {
    const ScopedLock lock(_mutex);
    return _context ? _context->playQueue.read(buffer, size) : 0;
}

unsigned Orlem::write(const void* buffer, unsigned size) {
    const ScopedLock lock(_mutex);
    return _context ? _context->recordQueue.write(buffer, size) : 0;
}

qo::js::ValuePtr Orlem::exitValue() const {
    const ScopedLock lock(_mutex);
    return _executeContext ? _executeContext->exitValue : nullptr;
}

bool Orlem::isPlaying() const {
    const ScopedLock lock(_mutex);
    return _context && !_context->playQueue.empty();
}

} // namespace impl
} // namespace vek::vxml
