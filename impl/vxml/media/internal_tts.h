#pragma once

#include <vek/vxml.h>

#include <map>

namespace vek::vxml::impl {

/// Says digits and the decimal point with the WAV files in the folder "tts" beside the program, and nothing else.
class InternalTTS final : public ITTS {
public:
    /// The one that all sessions share. The first call decides the folder.
    static boost::shared_ptr<InternalTTS> instance();

    InternalTTS();

    qo::TArray<qo::String> speak(const qo::String& text, const qo::String& interpretAs,
                                 const qo::String& format) override;

private:
    std::map<char, qo::String> _urls;
};

} // namespace vek::vxml::impl
