/*
 * Hands the caller's keys, one at a time through `dtmfKey`, first to the prompts and then to a
 * recording. A key that stops a prompt stays in `dtmfKey` for whoever listens next.
 */
#include "impl/vxml/context/orlem_context.h"

namespace vek::vxml::impl {

void OrlemContext::offerKey() {
    // An unclaimed key keeps its place, so typed-ahead keys come up in order.
    if (dtmfKey == 0 && !typedAhead.empty()) {
        dtmfKey = typedAhead.front();
        typedAhead.erase(0, 1);
    }
    if (dtmfKey == 0 || playQueue.empty())
        return;
    if (playQueue.stopsAtKey())
        playQueue.clear();
    else
        dropKeys();
}

void OrlemContext::giveKeysToRecording() {
    if (dtmfKey == 0 || recordQueue.empty())
        return;
    if (recordQueue.stopsAtKey())
        recordQueue.terminate(takeKey());
    else
        dropKeys();
}

void OrlemContext::dropKeys() {
    dtmfKey = 0;
    typedAhead.clear();
}

} // namespace vek::vxml::impl
