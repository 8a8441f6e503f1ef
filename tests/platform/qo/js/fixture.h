#pragma once

#include <qo/em.h>
#include <qo/js.h>

#include <gmock/gmock.h>

namespace qo::js {

/// A test that runs inside a context.
class InContext : public testing::Test {
protected:
    InContext() { context->enter(); }
    ~InContext() override { context->leave(); }

    boost::shared_ptr<IObject> pushScope() {
        auto scope = IObject::New();
        EXPECT_TRUE(context->pushScope(scope));
        return scope;
    }

    /// The text of the value, or of the error.
    static std::string eval(const String& expression) {
        const em::CatchError error(&IScript::evalSource);
        const auto value = IScript::evalSource(expression, "", 1);
        return (value ? value->toString() : error.text()).str();
    }

    /// The text of the error; empty for none.
    static std::string run(const String& source) {
        const em::CatchError error(&IScript::runSource);
        const bool succeeded = IScript::runSource(source, "", 1);
        EXPECT_EQ(succeeded, error.code() == 0);
        return error.text().str();
    }

    static boost::shared_ptr<IObject> objectOf(const String& expression) {
        return boost::dynamic_pointer_cast<IObject>(IScript::evalSource(expression, "", 1));
    }

    const boost::shared_ptr<IContext> context = IContext::New(false);
};

} // namespace qo::js
