// The error channel: how a caller learns why a call returned false or 0.
//
//     qo::em::CatchError error(file.get());
//     if (!file->open(...))
//         std::cerr << error.text();
#pragma once

#include <qo/string.h>

#include <type_traits>

namespace qo::em {

/// The object or function that fails. Every face of one object is the same source.
class Source {
public:
    template <class T>
    Source(T* source) {
        if constexpr (std::is_polymorphic_v<T>)
            _identity = dynamic_cast<const void*>(source);
        else
            _identity = reinterpret_cast<const void*>(source);
    }

    friend bool operator==(Source, Source) = default;

private:
    const void* _identity;
};

/// Describes `code`, through whichever of the two pointers is not null.
using TextFunction = void (*)(int code, int* outCode, String* outText);

// These give a failure to every `CatchError` that this thread holds on `source`. `code` is not 0.
QO_API void report(Source source, int code, TextFunction describe);
QO_API void report(Source source, int code, const String& text);

/// Keeps the last failure that `source` reports on this thread while it lives. Catchers are local variables, and nest.
class QO_API CatchError {
public:
    explicit CatchError(Source source);
    ~CatchError();
    CatchError(const CatchError&) = delete;
    CatchError& operator=(const CatchError&) = delete;

    /// 0 when nothing failed.
    int code() const { return _code; }
    const String& text() const { return _text; }

private:
    friend void report(Source source, int code, const String& text);

    Source _source;
    CatchError* _outer;
    int _code = 0;
    String _text;
};

/// Writes "error(CODE) TEXT".
QO_API std::ostream& operator<<(std::ostream& stream, const CatchError& error);

} // namespace qo::em
