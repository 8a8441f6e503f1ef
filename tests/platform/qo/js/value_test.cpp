#include "tests/platform/qo/js/fixture.h"

#include <boost/weak_ptr.hpp>

#include <thread>

namespace qo::js {
namespace {

using testing::ElementsAre;
using testing::NanSensitiveDoubleEq;
using testing::StartsWith;
using Value = InContext;

TEST_F(Value, ConvertsAsTheEngineDoes) {
    for (const String literal : {"undefined", "null",    "true",  "false",       "0",      "-0",      "NaN",
                                 "-1/0",      "4711",    "-0.1",  "1/3",         "1e21",   "1.5e300", "123456789e12",
                                 "1e-6",      "1.25e-7", "''",    "' 12.5 '",    "'-1e3'", "'+.5'",   "'0x1F'",
                                 "'1x'",      "'--1'",   "'nan'", "'-Infinity'", "[7]"}) {
        SCOPED_TRACE(literal.str());
        const auto value = IScript::evalSource(literal, "", 1);
        EXPECT_EQ(value->toString(), eval("String(" + literal + ")"));
        EXPECT_EQ(value->toBoolean(), eval("Boolean(" + literal + ")") == "true");
        EXPECT_THAT(value->toNumber(),
                    NanSensitiveDoubleEq(IScript::evalSource("Number(" + literal + ")", "", 1)->toNumber()));

        context->global()->set("back", value);
        EXPECT_EQ(eval("typeof back + back"), eval("typeof (" + literal + ") + (" + literal + ")"));
    }
}

TEST_F(Value, TextIsUtf8OutsideAndUtf16Inside) {
    context->global()->set("text", IString::New("é한😀"));
    EXPECT_EQ(eval("[text.length, text == 'é한\\ud83d\\ude00', text, text[2]]"), "4,true,é한😀,\uFFFD");
    context->global()->set("broken", IString::New("\xFFx"));
    EXPECT_EQ(eval("typeof broken + broken"), "string\uFFFDx");
}

TEST_F(Value, AttributesBindScriptsButNotTheHost) {
    const auto object = objectOf("o = {plain: 1}");
    EXPECT_FALSE(object->setAttributes("marked", 6));
    EXPECT_TRUE(object->set("marked", nullptr) && object->setAttributes("marked", 6));
    EXPECT_EQ(eval("[Object.keys(o), delete o.marked]"), "plain,false");

    run("Object.freeze(o)");
    EXPECT_FALSE(object->set("plain", INumber::New(2)));
    EXPECT_FALSE(object->remove("plain"));
    EXPECT_TRUE(object->remove("marked"));
    EXPECT_EQ(eval("'marked' in o"), "false");
}

TEST_F(Value, HostFunctionsTakeArgumentsAndTurnExceptionsIntoErrors) {
    context->global()->set("pick", IFunction::New("pick", [](const Arguments& arguments) {
                               if (arguments.size() < 2)
                                   throw std::invalid_argument("two, please");
                               const auto result = IObject::New();
                               result->set("picked",
                                           dynamic_cast<IObject&>(*arguments[0]).get(arguments[1]->toString()));
                               return result;
                           }));
    EXPECT_EQ(eval("pick(['a', 'b'], 1).picked"), "b");
    EXPECT_EQ(eval("pick()"), "Error: two, please");
    EXPECT_EQ(eval("try { pick(1, 2); } catch (e) { 'caught'; }"), "caught");
    EXPECT_EQ(eval("pick.apply(null, Array(500).join().split(',').map(Object)).picked"), "undefined");
}

TEST_F(Value, AnObjectOfAnotherHeapArrivesAsACopy) {
    boost::shared_ptr<IObject> outer;
    std::thread([&] {
        outer = IObject::New();
        const auto inner = IObject::New();
        outer->set("inner", inner);
        inner->set("name", IString::New("é😀"));
    }).join();

    EXPECT_TRUE(context->global()->set("copy", outer));
    EXPECT_EQ(eval("copy.extra = 1, copy.inner.name"), "é😀");
    EXPECT_THAT(outer->names(), ElementsAre("inner"));

    outer->set("loop", outer);
    EXPECT_FALSE(context->global()->set("copy", outer));
}

TEST(Object, OutlivesItsContextWithoutKeepingHostFunctionsAlive) {
    auto context = IContext::New(false);
    auto function = IFunction::New("f", [held = context->global()](const Arguments&) { return held; });
    const boost::weak_ptr<IFunction> watched = function;
    context->global()->set("f", std::exchange(function, {}));
    context->enter();
    const auto value = IScript::evalSource("{n: 5, get late() { return f(); }}", "", 1);
    context->leave();
    context.reset();

    const auto& object = dynamic_cast<IObject&>(*value);
    const em::CatchError error(&object);
    EXPECT_TRUE(watched.expired());
    EXPECT_EQ(object.get("n")->toNumber(), 5);
    EXPECT_FALSE(object.get("late"));
    EXPECT_THAT(error.text().str(), StartsWith("Error"));
}

} // namespace
} // namespace qo::js
