// The form items that hand work to someone else: subdialogs and objects.
#include "tests/impl/vxml/call.h"

namespace vek::test {
namespace {

using testing::AllOf;
using testing::ElementsAre;
using testing::EndsWith;
using testing::StartsWith;

/// A form that calls a block of `content`, and goes on.
std::string calling(const std::string& content) {
    return "<form><subdialog name='result' src='#sub'><noinput><log>noinput</log></noinput></subdialog>"
           "<block><log>after</log></block></form><form id='sub'><block>" +
           content + "</block></form>";
}

TEST(SubDialog, NestsWithParametersAndReturnsObjects) {
    Call call;
    call.sessionScript = "var calls = 0;";
    call.write("ask.vxml",
               R"(<form id="ask"><var name="x"/><var name="label"/><var name="box"/><var name="reset" expr="0"/>
          <field name="key" type="digits?maxlength=1"><value expr="x"/></field>
          <subdialog name="inner" src="#twice"><param name="n" expr="x + +key"/></subdialog>
          <block><log><value expr="[label, reset, typeof secret, ++calls]"/></log><assign name="box.seen" expr="true"/>
            <return namelist="inner key"/></block></form>
        <form id="twice"><block><var name="doubled" expr="2 * n"/><return namelist="doubled"/></block></form>)");
    call.start(R"(<var name="secret" expr="++calls"/><form><var name="x" expr="4"/><var name="box" expr="{}"/>
        <subdialog name="r" srcexpr="'ask.vxml#ask'" namelist="x box"><audio src="hold.wav"/>
          <param name="label" value="1 + 1"/><param name="reset" expr="9"/>
          <filled><log><value expr="[r.inner.doubled, r.key, box.seen, calls]"/></log></filled></subdialog>
        <block><audio src="back.wav"/></block></form>)");
    call.press("3");
    EXPECT_THAT(call.finish(), ElementsAre("1 + 1,0,undefined,1", "14,3,true,1"));
    EXPECT_EQ(call.heard(), "hold 4 back");
}

TEST(SubDialog, AReturnedEventIsRaisedInTheCallingForm) {
    EXPECT_THAT(Call().run("<catch event='no'>" + show("[_message, JSON.stringify(result)]") + "</catch>" +
                           calling("<return event='no.luck' messageexpr='6 * 7'/>")),
                ElementsAre("42,{}"));
}

TEST(SubDialog, EndingWithoutAReturnIsNoInput) {
    EXPECT_THAT(Call().run(calling("")), ElementsAre("noinput", "after"));
    EXPECT_THAT(Call().run(calling("<return/>")),
                ElementsAre("error.badfetch <return> event/eventexpr/namelist missing", "noinput", "after"));
}

TEST(SubDialog, GoesToOtherDocumentsUnannounced) {
    Call call;
    call.write("other.vxml", block("<log>other</log><return namelist='session'/>"));
    EXPECT_THAT(call.run(calling("<goto next='other.vxml'/>")), ElementsAre("other", "after"));
}

TEST(SubDialog, ExitAndDisconnectEndTheWholeSession) {
    Call call;
    call.write("inner.vxml", calling("<exit expr='5'/>"));
    EXPECT_THAT(call.run(calling("<goto next='inner.vxml'/>")), ElementsAre());
    EXPECT_EQ(call.session->exitValue()->toNumber(), 5);

    EXPECT_THAT(Call().run(calling("<disconnect/>")), ElementsAre("connection.disconnect.hangup <>", "disconnect"));
}

TEST(SubDialog, NestsOneLessThanTheDepthLimit) {
    for (const auto& [maxDepth, nested] : {std::pair{1U, 0U}, {3, 2}, {~0U, vxml::IOrlem::kMaxDepth - 1}}) {
        Call call;
        call.maxDepth = maxDepth;
        Lines expected(1 + nested, "in");
        expected.push_back("error.semantic <subdialog> max subdialog depth exceed");
        EXPECT_EQ(call.run("<form><block><log>in</log></block><subdialog src='#'/></form>"), expected);
    }
}

TEST(SubDialog, RaisesAnEventWhenItCannotStart) {
    const std::pair<const char*, testing::Matcher<std::string>> cases[] = {
        {"<subdialog/>", "error.semantic <subdialog> 'src' attribute missing"},
        {"<subdialog src='no.vxml'/>", AllOf(StartsWith("error.badfetch <subdialog> failed to open vxml file'file:///"),
                                             EndsWith("/no.vxml' or it's not a valid vxml file"))},
        {"<subdialog src='#' namelist='nope'/>", StartsWith("error.semantic <subdialog> ReferenceError")},
        {"<subdialog src='#'><param value='1'/></subdialog>", "error.semantic <param> 'name' attribute missing"},
        {"<object><PARAM name='p' value=''/></object>", "error.semantic <PARAM> value/expr attribute missing"}};
    for (const auto& [item, told] : cases)
        EXPECT_THAT(Call().run(std::string("<form>") + item + "<block><log>after</log></block></form>"),
                    ElementsAre(told, "after"));
}

const std::string kLookUp = R"(<form><object name="account" classid="lookup"><audio src="wait.wav"/>
    <param name="bank" value="0815"/><param name="customer" expr="{id: 6 * 7, toString: function () { return 'c'; }}"/>
    <filled><log><value expr="account.balance"/></log></filled></object>
    <block><exit expr="typeof account"/></block></form>)";

TEST(Object, IsFilledWithTheListenersAnswer) {
    Call call;
    call.notes->answer = [&](const TArray<vxml::Parameter>& params) {
        EXPECT_EQ(call.heard(), "wait");
        const auto account = qo::js::IObject::New();
        account->set("balance", dynamic_cast<qo::js::IObject&>(*params[1].value).get("id"));
        return account;
    };
    EXPECT_THAT(call.run(kLookUp), ElementsAre("object lookup bank=0815 customer=c", "42"));
}

TEST(Object, StaysUnfilledWithoutAnAnswer) {
    EXPECT_THAT(Call().run(kLookUp), ElementsAre(StartsWith("object"), "error.unsupported.objectname <object>"));

    Call unheard;
    unheard.session->setListener({});
    unheard.run("<catch><exit/></catch>" + kLookUp);
    ASSERT_TRUE(unheard.session->exitValue());
    EXPECT_EQ(unheard.session->exitValue()->toString(), "undefined");
}

} // namespace
} // namespace vek::test
