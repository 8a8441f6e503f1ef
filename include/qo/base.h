// What every interface of the base library and of vek stands on.
#pragma once

#include <boost/shared_ptr.hpp>

/// Marks what the base library exports.
#define QO_API __attribute__((visibility("default")))

/// Ends the process on a programming error, in release builds too. Never for a fault that input can cause.
#define QO_ASSERT(condition) ((condition) ? void() : ::qo::assertionFailed(#condition, __FILE__, __LINE__))

/// The root of the interfaces. Objects come from a static `New` as shared pointers; the last holder destroys them.
class QO_API IBase {
public:
    virtual ~IBase() = default;

    IBase(const IBase&) = delete;
    IBase& operator=(const IBase&) = delete;

protected:
    IBase() = default;
};

namespace qo {

[[noreturn]] QO_API void assertionFailed(const char* condition, const char* file, int line);

} // namespace qo
