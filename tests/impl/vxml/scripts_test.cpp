// Variables, scripts and the statements that use them.
#include "tests/impl/vxml/call.h"

namespace vek::test {
namespace {

using testing::ElementsAre;
using testing::StartsWith;

// The script inside the if gives the if an x of its own, gone once it ends, so the block logs its
// own x next. The second block declares none, so its assign reaches the dialog's x, by then
// "dialog!", and makes it "dialog!?".
TEST(Scopes, OneNameLivesOnEachAndResolvesFromTheInnermost) {
    Call call;
    call.sessionScript = "var x = 'session';";
    EXPECT_THAT(call.run(R"(<script>application.x = 'application'; var x = 'document';</script>
        <form><var name="x" expr="'dialog'"/>
          <block><var name="x" expr="'block'"/>
            <if cond="true"><script>var x = 'if';</script><assign name="dialog.x" expr="dialog.x + '!'"/>
              <log><value expr="[x, dialog.x, document.x, application.x, session.x]"/></log></if>
            <log><value expr="x"/></log></block>
          <block><assign name="x" expr="x + '?'"/></block>
          <block><log><value expr="[x, document.x]"/></log></block></form>)"),
                ElementsAre("if,dialog!,document,application,session", "block", "dialog!?,document"));
}

// add works on the document's total, 1 + 2 = 3, while the dialog's 100 stays as it is. In the next
// form the total is still 3, but local went with the dialog that declared it.
TEST(Scopes, ScriptFunctionsSeeTheVariablesOfWhereTheyWereDeclared) {
    EXPECT_THAT(Call().run(R"(<var name="total" expr="1"/>
        <script><![CDATA[ function add(n) { return n < 0 ? total : total += n; } ]]></script>
        <form><var name="total" expr="100"/><script>function local() {}</script>
          <block><log><value expr="[add(2), total]"/></log><goto next="#next"/></block></form>
        <form id="next"><block><log><value expr="[add(-1), typeof local]"/></log></block></form>)"),
                ElementsAre("3,100", "3,undefined"));
}

// The typeof probes are needed because a plain mention of a name that is gone would raise a
// ReferenceError and hide the other answers.
TEST(Scopes, OnlyApplicationVariablesSurviveASwitch) {
    Call call;
    call.write("next.vxml", block(show("[kept, typeof ofDocument, typeof ofScript, typeof ofDialog]")));
    EXPECT_THAT(call.run(R"(<var name="ofDocument" expr="1"/><script>var ofScript = 1;</script>
        <form><var name="ofDialog" expr="1"/>
          <block><assign name="application.kept" expr="7"/><goto next="next.vxml"/></block></form>)"),
                ElementsAre("main.vxml -> next.vxml", "7,undefined,undefined,undefined"));
}

TEST(Scopes, NoNameInADocumentChangesWhatAnExpressionMeans) {
    // The three answers test separate paths: 1 + 1 needs the expression's own text, x the variable
    // scopes, and f() the scopes as a declared function sees them. A false lookup in the cond
    // shows as "wrong".
    const std::string probe = R"(<form><var name="x" expr="'dialog'"/>
        <block><script>function f() { return x; }</script>
          <if cond="f() == 'dialog'"><log><value expr="[1 + 1, x, f()]"/></log><else/><log>wrong</log></if></block>
        </form>)";
    // Each gives a name that the expressions could be made to find in place of their own.
    const std::pair<const char*, const char*> givers[] = {
        {"", R"(<var name="$$source" expr="'42'"/>)"},
        {"", R"(<script>var $$source = "'inner'";</script>)"},
        {"", R"(<script>Object.prototype.$$source = "'hijacked'";</script>)"},
        {"", R"(<script>session.$$source = "'global'";</script>)"},
        {"var $$4 = {x: 'session'};", ""},
        {"", R"(<var name="$$3" expr="{x: 'document'}"/>)"},
        {"", R"(<script>Object.prototype.$$3 = {x: 'inherited'};</script>)"},
        {"", R"(<script>Object.prototype.$$declared = function () { return function () { return 'inherited'; }; };
               </script>)"},
    };
    // A name can be planted by the session script, before the document loads, or by the document
    // itself. Each pair gets a new call, so that no planted name reaches the next.
    for (const auto& [sessionScript, content] : givers) {
        Call call;
        call.sessionScript = sessionScript;
        EXPECT_THAT(call.run(content + probe), ElementsAre("2,dialog,dialog")) << sessionScript << content;
    }
}

// package and private are reserved words in strict code, yet package works as a name, and private
// fails for want of a declaration. The clear leaves x undefined but declared, so it can be set to
// 2. Each failing assign has a block to itself, since the event ends its block while the form goes
// on.
TEST(Assign, NeedsADeclaredVariableWhichMayHaveBeenCleared) {
    EXPECT_THAT(Call().run(R"(<form><var name="x" expr="1"/><var name="package"/>
        <block><assign name="nowhere" expr="1"/></block>
        <block><assign name="private" expr="1"/></block>
        <block><clear namelist="x"/><log><value expr="x"/></log><assign name="x" expr="2"/><assign name="package" expr="3"/></block>
        <block><log><value expr="[dialog.x, dialog.package, typeof nowhere]"/></log></block></form>)"),
                ElementsAre(StartsWith("error.semantic <assign> ReferenceError"),
                            StartsWith("error.semantic <assign> ReferenceError"), "undefined", "2,3,undefined"));
}

// Conditions after the branch that ran are not evaluated, so the broken one raises nothing. The
// else is a marker between branches: 7 stands after it and is spoken, while the log nested inside
// it is not run.
TEST(If, RunsTheFirstBranchThatHolds) {
    Call call;
    EXPECT_THAT(call.run(block(R"(
        <if cond="false">1<elseif cond="true"/>2<elseif cond="broken("/>3<else/>4</if>
        <if cond="0">5<elseif cond="''"/>6<else><log>inside</log></else>7</if>)")),
                ElementsAre());
    EXPECT_EQ(call.heard(), "2 7");
}

// The label wins over expr, and an expr that fails is shown as its own text. In the body a value
// that is missing, fails or cannot become text gives a question mark between spaces, three here,
// while Value and b add nothing.
TEST(Log, KeepsItsTextAndNeverRaises) {
    EXPECT_THAT(Call().run(block(R"(<log label="L" expr="broken("> Hello </log><log expr="1 + 1"/><log expr="broken("/>
        <log>a =<value expr="1 + 1"/><value/><Value expr="3"/><b>bold</b><value expr="nope"/><value expr="dialog"/></log>)")),
                ElementsAre("L:  Hello ", "2: ", "broken(: ", "a =2 ?  ?  ? "));
}

TEST(Exit, LeavesAValueThatOutlivesTheSession) {
    Call call;
    call.run(block("<exit/>"));
    EXPECT_FALSE(call.session->exitValue());

    call.run(block("<var name='a' expr='42'/><var name='b' expr='[1, 2]'/><exit namelist='a  b'/>"));
    // The value is fetched before the session is released and is still read afterwards, with a
    // kept as a number and not as text.
    const auto value = boost::dynamic_pointer_cast<qo::js::IObject>(call.session->exitValue());
    call.session.reset();
    ASSERT_TRUE(value);
    EXPECT_THAT(value->names(), ElementsAre("a", "b"));
    EXPECT_TRUE(boost::dynamic_pointer_cast<qo::js::INumber>(value->get("a")));
    EXPECT_EQ(value->get("b")->toString(), "1,2");
}

TEST(Statements, RaiseAnEventWhenTheyCannotRun) {
    // Some rows show which attribute is read: event wins over eventexpr, whose broken expression
    // is not run, and an empty array turns into an empty string, which counts as missing. The
    // MAIN.vxml row needs a file system that tells case apart.
    const std::pair<const char*, const char*> cases[] = {
        {"<assign expr='1'/>", "error.semantic <assign> 'name' attribute missing"},
        {"<assign name='x'/>", "error.semantic <assign> 'expr' attribute missing"},
        {"<assign name='NaN' expr='1'/>", "error.semantic <assign> TypeError"},
        {"<var name='x' expr='1 +'/>", "error.semantic <var> SyntaxError"},
        {"<value/>", "error.semantic <value> 'expr' attribute missing"},
        {"<value expr='{toString: function () { throw 1; }}'/>", "error.semantic <value> 1"},
        {"<prompt><audio/></prompt>", "error.semantic <audio> src/expr missing"},
        {"<script>throw 'up'</script>", "error.semantic <script> up"},
        {"<script src='a.js'>1</script>", "error.unsupported.fetch <script> 'src' attribute unsupported now"},
        {"<if/>", "error.semantic <if> 'cond' attribute missing"},
        {"<if cond='false'><elseif/></if>", "error.semantic <elseif> 'cond' attribute missing"},
        {"<goto expritem='[]'/>", "error.semantic <goto> next/expr/nextitem/expritem missing"},
        {"<goto nextitem='x'/>", "error.badfetch <goto> form item 'x' not found"},
        {"<goto next='#x'/>", "error.badfetch <goto> dialog 'x' not found"},
        {"<goto next='MAIN.vxml'/>", "error.badfetch <goto> failed to open vxml file'file:///"},
        {"<goto next='http://host/a'/>", "error.badfetch <goto> failed to open vxml file'http://host/a'"},
        {"<throw message='m'/>", "error.semantic <throw> event/eventexpr missing"},
        {"<throw event='e' eventexpr='broken(' messageexpr='1 + 1'/>", "e <throw> 2"},
        {"<exit namelist='nope'/>", "error.semantic <exit> ReferenceError"},
        {"<return namelist='session'/>", "error.semantic <return> unexcept in non-subdialog"}};
    // A list of exactly one entry shows that the event also ended the block, for the log after the
    // statement would add a second.
    for (const auto& [statement, told] : cases)
        EXPECT_THAT(Call().run(block(std::string(statement) + "<log>not reached</log>")),
                    ElementsAre(StartsWith(told)));
}

// Names are matched by case, so Block is unknown. A var without a name is passed over before its
// expr is evaluated, or an error would be told. Inside a prompt, a nested prompt, emphasis and log
// are dropped with their content, and say-as keeps its text but not its audio.
TEST(Statements, AreSkippedWhereTheyMeanNothing) {
    Call call;
    EXPECT_THAT(call.run(R"(<meta name="a"/><log>top</log><form><log>form</log><Block>1</Block>
        <block><var expr="broken("/><submit next="x">2</submit>
          <prompt>3<prompt>4</prompt><emphasis>5</emphasis><log>prompt</log><say-as>6<audio src="a.wav"/></say-as></prompt>
        </block></form>)"),
                ElementsAre());
    EXPECT_EQ(call.heard(), "3 6");
}

} // namespace
} // namespace vek::test
