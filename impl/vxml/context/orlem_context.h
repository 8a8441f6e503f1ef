#pragma once

#include "impl/vxml/context/callbacks.h"
#include "impl/vxml/media/play_queue.h"
#include "impl/vxml/media/record_queue.h"

#include <utility>

namespace vek::vxml::impl {

/// What the host gave `start`, with the defaults filled in.
struct OrlemSettings {
    codec::VocoderType vocoderType;
    Format pcmFormat;
    qo::String sessionVarScript;
    TArray<boost::shared_ptr<qo::js::IFunction>> functions;
    boost::shared_ptr<ITTS> tts;
    qo::URL recordDir;
    unsigned maxDepth;
};

/// The settings, the media and the caller's input of one session, which its subdialogs share.
struct OrlemContext : OrlemSettings {
    enum class ObjectRequest { None, Waiting, Answered };

    explicit OrlemContext(OrlemSettings settings) : OrlemSettings(std::move(settings)) {}

    /// Offers the next key as `dtmfKey`. A prompt with bargein gives way to it; one without drops all keys.
    void offerKey();
    /// A recording takes all keys. With dtmfterm the first one ends it, and leaves the rest.
    void giveKeysToRecording();

    /// `dtmfKey`, which is then used up.
    char takeKey() { return std::exchange(dtmfKey, 0); }

    const boost::shared_ptr<callback::CallbackQueue> callbacks = boost::make_shared<callback::CallbackQueue>();
    PlayQueue playQueue{vocoderType, pcmFormat};
    RecordQueue recordQueue{vocoderType, pcmFormat};

    unsigned subdialogDepth = 0; ///< How many `SubDialog` executers are alive.
    char dtmfKey = 0;            ///< For the field or menu that listens next; 0 for none.
    std::string typedAhead;      ///< The keys behind it.
    unsigned clock = 0;          ///< The milliseconds that ticks have let pass. It wraps.

    ObjectRequest objectRequest = ObjectRequest::None; ///< Goes back to `None` when nobody listens.
    qo::js::ValuePtr objectResult;

private:
    void dropKeys();
};

} // namespace vek::vxml::impl
