/*
 * Converts between standard UTF-8 and the engine's text, which spells a character above U+FFFF as
 * two surrogates of three bytes each.
 */
#include "platform/qo/js/engine_text.h"

#include <algorithm>

namespace qo::js {
namespace {

constexpr char32_t kHighSurrogates = 0xD800;
constexpr char32_t kLowSurrogates = 0xDC00;
constexpr char32_t kSurrogateMask = 0xFC00;
constexpr char32_t kReplacement = 0xFFFD;
constexpr size_t kSurrogateBytes = 3;

void appendUtf8(std::string& text, char32_t code) {
    constexpr uint8_t kLeadMarks[] = {0x00, 0xC0, 0xE0, 0xF0};
    int trailing = (code >= 0x80) + (code >= 0x800) + (code >= 0x10000);
    // For U+20AC trailing is 2: the lead byte is 0xE0 | 0x2 = 0xE2, then come 0x82 and 0xAC.
    text += static_cast<char>(kLeadMarks[trailing] | code >> 6 * trailing);
    while (trailing-- > 0)
        text += static_cast<char>(0x80 | (code >> 6 * trailing & 0x3F));
}

/// The surrogate at the front of `text`, or 0.
char32_t surrogateAt(std::string_view text) {
    // 0xED leads U+D000 to U+DFFF, and bit 0x20 of the second byte marks the surrogates, from
    // U+D800 up.
    if (text.size() < kSurrogateBytes || text[0] != '\xED' || (text[1] & 0x20) == 0)
        return 0;
    return 0xD000 | (text[1] & 0x3F) << 6 | (text[2] & 0x3F);
}

} // namespace

std::string toEngineText(const String& text) {
    if (std::all_of(text.str().begin(), text.str().end(), [](uint8_t byte) { return byte < 0x80; }))
        return text.str();
    std::string encoded;
    for (const char16_t unit : text.toUtf16())
        appendUtf8(encoded, unit);
    return encoded;
}

String fromEngineText(std::string_view text) {
    std::string decoded;
    // The result is never longer: a pair shrinks from 6 bytes to 4, and a lone surrogate keeps its
    // 3.
    decoded.reserve(text.size());
    while (!text.empty()) {
        const char32_t high = surrogateAt(text);
        if (high == 0) {
            decoded += text.front();
            text.remove_prefix(1);
            continue;
        }
        text.remove_prefix(kSurrogateBytes);
        const char32_t low = surrogateAt(text);
        if ((high & kSurrogateMask) == kHighSurrogates && (low & kSurrogateMask) == kLowSurrogates) {
            // 0xD83D and 0xDE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600.
            appendUtf8(decoded, 0x10000 + ((high - kHighSurrogates) << 10) + (low - kLowSurrogates));
            text.remove_prefix(kSurrogateBytes);
        } else {
            // Only the lone surrogate has been removed, so one that follows it may still open a
            // pair.
            appendUtf8(decoded, kReplacement);
        }
    }
    return decoded;
}

} // namespace qo::js
