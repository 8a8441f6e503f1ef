/*
 * Delivers errors to catchers on the reporting thread, which link themselves into a list from the
 * innermost outward; without a matching catcher an error is dropped.
 */
#include <qo/em.h>

#include <ostream>
#include <utility>

namespace qo::em {
namespace {

thread_local CatchError* innermost = nullptr;

} // namespace

void report(Source source, int code, TextFunction describe) {
    String text;
    describe(code, &code, &text);
    report(source, code, text);
}

void report(Source source, int code, const String& text) {
    for (CatchError* catcher = innermost; catcher; catcher = catcher->_outer) {
        if (catcher->_source == source) {
            // The walk goes on after a match, so nested catchers of one source all get the latest
            // error.
            catcher->_code = code;
            catcher->_text = text;
        }
    }
}

CatchError::CatchError(Source source) : _source(source), _outer(std::exchange(innermost, this)) {}

CatchError::~CatchError() {
    // Catchers must go in the reverse order of their making.
    QO_ASSERT(innermost == this);
    innermost = _outer;
}

std::ostream& operator<<(std::ostream& stream, const CatchError& error) {
    return stream << "error(" << error.code() << ") " << error.text();
}

} // namespace qo::em
