#include "tests/platform/qo/js/fixture.h"

namespace qo::js {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::StartsWith;
using testing::UnorderedElementsAre;
using Script = InContext;

TEST_F(Script, DeclaresOnTheInnermostScopeAndAssignsOutwards) {
    EXPECT_EQ(run("var kept = 'global', toString = 'mine'; function f() { return 'outer'; }"), "");
    const auto outer = pushScope();
    EXPECT_EQ(run("var x = 1, y = 1;"), "");
    const auto inner = pushScope();
    EXPECT_EQ(run("'use strict'; var x = f(); y = 2; for (var i = 0; i < 3; ++i); function f() { return 'inner'; }"),
              "");
    EXPECT_EQ(run("var x;"), "");

    EXPECT_THAT(inner->names(), UnorderedElementsAre("x", "i", "f"));
    EXPECT_EQ(eval("[x, y, i, f(), kept, toString]"), "inner,2,3,inner,global,mine");
    context->popScope();
    EXPECT_EQ(eval("[x, y, typeof i, f()]"), "1,2,undefined,outer");
    EXPECT_EQ(context->global()->get("kept")->toString(), "global");
}

TEST_F(Script, FunctionsKeepTheChainTheyWereMadeIn) {
    const auto outer = pushScope();
    run("var count = 0; function next() { return ++count; }");
    pushScope();
    run("var count = 100;");
    outer->set("count", INumber::New(10));
    EXPECT_EQ(eval("[next(), next(), count]"), "11,12,100");
}

TEST_F(Script, ARemovedVariableReadsAsUndefinedAndCanBeAssignedAgain) {
    const auto scope = pushScope();
    scope->set("x", INumber::New(1));
    pushScope();
    EXPECT_TRUE(scope->remove("x"));
    EXPECT_TRUE(scope->remove("never"));
    EXPECT_THAT(scope->names(), ElementsAre());
    EXPECT_EQ(eval("x"), "undefined");
    EXPECT_THAT(eval("never"), StartsWith("ReferenceError"));
    EXPECT_EQ(run("'use strict'; x = 2"), "");
    EXPECT_THAT(scope->names(), ElementsAre("x"));
}

TEST_F(Script, NoNameThatAScriptGivesChangesHowTextIsRun) {
    enum Where { kGlobal, kOuter, kInner };
    const std::pair<Where, const char*> givers[] = {
        {kInner, "var $$source = \"'given'\";"},
        {kOuter, "var $$source = \"'given'\";"},
        {kGlobal, "Object.prototype.$$source = \"'given'\";"},
        {kGlobal, "var $$1 = {kept: 'given'};"},
        {kOuter, "var $$2 = {kept: 'given'};"},
        {kGlobal, "Object.prototype.$$2 = {kept: 'given'};"},
        {kInner, "function $$declared() {}"},
        {kGlobal, "Object.prototype.$$declared = function () { return function () { return 'given'; }; };"},
    };
    for (const auto& [where, giver] : givers) {
        const auto own = IContext::New(false);
        own->enter();
        const auto give = [&](Where here) { EXPECT_EQ(here == where ? run(giver) : "", ""); };
        give(kGlobal);
        auto scope = IObject::New();
        own->pushScope(scope);
        scope->set("kept", IString::New("kept"));
        give(kOuter);
        own->pushScope(IObject::New());
        give(kInner);

        EXPECT_EQ(eval("[1 + 1, kept]"), "2,kept") << giver;
        EXPECT_EQ(run("var v = 'v'; function f() { return v; }"), "") << giver;
        EXPECT_EQ(eval("f()"), "v") << giver;
        own->leave();
    }
}

TEST_F(Script, RefusesTextWhileEvalIsNotTheBuiltInFunction) {
    const auto scope = pushScope();
    EXPECT_THAT(run("var eval = 1;"), StartsWith("SyntaxError"));
    EXPECT_THAT(run("function eval() { return 'other'; }"), StartsWith("SyntaxError"));
    EXPECT_FALSE(scope->set("eval", INumber::New(1)));
    EXPECT_THAT(scope->names(), ElementsAre());
    EXPECT_EQ(eval("1 + 1"), "2");

    const char* others[] = {"eval = function () { return 'other'; };", "scope.eval = function () { return 'other'; };",
                            "delete this.eval; Object.prototype.eval = function () { return 'other'; };"};
    for (const char* other : others) {
        const auto own = IContext::New(false);
        own->enter();
        const auto ownScope = IObject::New();
        own->global()->set("scope", ownScope);
        own->pushScope(ownScope);
        EXPECT_EQ(run(other), "");
        EXPECT_THAT(eval("1 + 1"), StartsWith("EvalError")) << other;
        own->leave();
    }
}

TEST_F(Script, LeavesTheGlobalObjectAsItWas) {
    run("this['(scopes)'] = 'kept'; Object.prototype[\"(scopes)'\"] = 'inherited'; Object.freeze(this);");
    const std::string names = eval("Object.getOwnPropertyNames(this).sort()");
    pushScope();
    EXPECT_EQ(run("var x = 1; function f() { return x; }"), "");
    EXPECT_THAT(run("var y = ;"), StartsWith("SyntaxError"));
    EXPECT_EQ(eval("[f(), this['(scopes)'], Object.isFrozen(this)]"), "1,kept,true");
    EXPECT_EQ(eval("Object.getOwnPropertyNames(this).sort()"), names);
}

TEST_F(Script, ReadsBracesAndFunctionsAsExpressions) {
    EXPECT_EQ(objectOf(" {a: 1, b: 2} // two")->get("b")->toNumber(), 2);
    EXPECT_EQ(eval("function () { return 3; }()"), "3");
}

TEST_F(Script, ReportsFailuresAndGoesOn) {
    EXPECT_THAT(run("var a = ;"), StartsWith("SyntaxError"));
    EXPECT_THAT(eval("a"), StartsWith("ReferenceError"));
    EXPECT_EQ(run("throw 'plain'"), "plain");
    EXPECT_NE(run("throw {toString: function () { throw this; }}"), "");
    EXPECT_THAT(run("(function f() { f(); f(); })()"), StartsWith("RangeError"));
    EXPECT_THAT(run("(function (s) { for (;;) s += s; })('x')"), HasSubstr("alloc failed"));
    EXPECT_EQ(eval("typeof Duktape"), "undefined");

    const em::CatchError error(&IScript::runSource);
    IScript::runSource("\n)", "", 40);
    EXPECT_THAT(error.text().str(), HasSubstr("line 41"));
}

TEST_F(Script, ContextsOfOneHeapShareObjectsButNoVariables) {
    run("var mine = 1, box = {};");
    const auto box = objectOf("box");
    const auto neighbour = IContext::New(true);
    neighbour->global()->set("given", box);
    neighbour->global()->set("peek", IFunction::New("peek", [&](const Arguments&) { return box->get("n"); }));

    neighbour->enter();
    EXPECT_EQ(eval("given.n = 7, [typeof mine, peek()]"), "undefined,7");
    neighbour->leave();
    EXPECT_EQ(eval("[box.n, typeof given]"), "7,undefined");
}

} // namespace
} // namespace qo::js
