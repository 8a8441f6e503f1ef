// The engine keeps text as CESU-8: UTF-16 code units, each written as if it were a character of UTF-8.
#pragma once

#include <qo/string.h>

namespace qo::js {

/// Bytes that are not valid UTF-8 are replaced, for the engine takes some of them as marks of its hidden names.
std::string toEngineText(const String& text);

String fromEngineText(std::string_view text);

} // namespace qo::js
