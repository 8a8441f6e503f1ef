/*
 * Turns text into a list of WAV URLs by looking up each character in a map, which is filled once
 * at construction and only read afterwards by the sessions that share it.
 */
#include "impl/vxml/media/internal_tts.h"

#include <qo/fs.h>
#include <qo/sys.h>

namespace vek::vxml::impl {

boost::shared_ptr<InternalTTS> InternalTTS::instance() {
    static const auto speaker = boost::make_shared<InternalTTS>();
    return speaker;
}

InternalTTS::InternalTTS() {
    const qo::fs::Path program = qo::sys::getProperty("app.path");
    const auto urlOf = [&](const qo::String& file) { return program.getParent().append(file).toURL().toString(false); };
    for (char digit = '0'; digit <= '9'; ++digit)
        _urls[digit] = urlOf(qo::String::printf("tts/%c.wav", digit));
    _urls['.'] = urlOf("tts/dot.wav");
}

// Characters without a file are skipped: "-1.5" gives the URLs for 1, dot and 5, and a text with
// none of them gives an empty list.
qo::TArray<qo::String> InternalTTS::speak(const qo::String& text, const qo::String&, const qo::String&) {
    qo::TArray<qo::String> urls;
    for (const char character : text.str()) {
        if (const auto entry = _urls.find(character); entry != _urls.end())
            urls.push_back(entry->second);
    }
    return urls;
}

} // namespace vek::vxml::impl
