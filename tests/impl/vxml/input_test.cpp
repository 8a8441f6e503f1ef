// Fields, menus and the keys that reach them.
#include "tests/impl/vxml/call.h"

namespace vek::test {
namespace {

using testing::ElementsAre;

const std::string kPinEntry = R"(<form>
  <property name="TimeOut" value="2s"/>
  <field name="pin" type="digits?minlength=4;maxlength=6">
    <prompt bargein="TRUE"><audio src="ask.wav"/><audio src="more.wav"/></prompt>
    <prompt count="3"><audio src="explain.wav"/></prompt>
    <prompt count="2" cond="false"><audio src="never.wav"/></prompt>
    <nomatch><audio src="short.wav"/><reprompt/></nomatch>
    <nomatch count="2"><audio src="again.wav"/><reprompt/></nomatch>
    <noinput count="2"><exit expr="'gave up'"/></noinput>
    <filled><audio src="entered.wav"/><value expr="pin"/><exit expr="pin"/></filled>
  </field></form>)";

// Nomatch and noinput are counted apart: the lone # is noinput number 1, or the exit handler would
// end the call. 47 and 110# arrive separately and still make one value.
TEST(Field, TapersItsPromptsCountsItsEventsAndReadsThePinBack) {
    Call call;
    call.start(kPinEntry);
    call.press("12#");
    call.press("#"); // the first noinput has no handler, and so prompts again
    call.press("123#");
    call.press("47");
    call.press("110#");
    EXPECT_THAT(call.finish(), ElementsAre());
    EXPECT_EQ(call.heard(), "ask more short ask more explain again explain entered 4 7 1 1 0");
    EXPECT_EQ(call.session->exitValue()->toString(), "47110");
}

// Six keys reach maxlength, so the field fills without a #. The dots in "ask..." mark a sound cut
// short, and more.wav is dropped with it.
TEST(Field, AKeyStopsAPromptWithBargeinAndIsKept) {
    Call call;
    call.start(kPinEntry);
    call.wait(100);
    call.session->inputDtmf("471100");
    call.finish();
    EXPECT_EQ(call.heard(), "ask... entered 4 7 1 1 0 0");
}

// The wait must outlast first.wav, so that 1 and 2 come while second.wav plays outside the prompt.
// Had they been kept, the field would hold 1.
TEST(Field, APromptWithoutBargeinDropsKeysAndTheSettingEndsWithItsPrompt) {
    Call call;
    call.start(R"(<form><field name="key" type="digits?maxlength=1">
        <prompt bargein="true"><audio src="first.wav"/></prompt><audio src="second.wav"/>
        <filled><value expr="key"/></filled></field></form>)");
    call.wait(300);
    call.session->inputDtmf("12");
    call.press("3");
    call.finish();
    EXPECT_EQ(call.heard(), "first second 3");
}

// Thirteen keys come, so the three nines give way and the menu sees 1 first. Then 23 fills a at
// its maxlength, and 456789 fills b up to the #. The form's filled runs after each field, so b is
// still empty in the first line.
TEST(Field, ABurstReachesTheDialogsThatFollowAndSkipsTheirPrompts) {
    Call call;
    call.start(R"(<property name="bargein" value="true"/>
        <menu><audio src="menu.wav"/><choice dtmf="1" next="#f"/></menu>
        <form id="f"><field name="a" type="digits?maxlength=2"><audio src="a.wav"/></field>
          <field name="b"><audio src="b.wav"/></field><filled><log><value expr="[a, b]"/></log></filled></form>)");
    call.press("999");
    call.session->inputDtmf("123456789#"); // between two ticks only ten are kept
    EXPECT_THAT(call.finish(), ElementsAre("23,", "23,456789"));
    EXPECT_EQ(call.heard(), "menu");
}

TEST(Field, ItsTypeSetsTheLengths) {
    // A time-out judges the length as # does, and * counts as a key. A maximum of 0 acts as 1, a
    // maximum below the minimum is raised to it, so 3 and 2 give 123, and a minimum of -1 does not
    // raise the maximum. Lengths on boolean are ignored.
    const struct {
        const char* type;
        const char* keys;
        const char* outcome;
    } cases[] = {{"digits?minlength=2;maxlength=4", "12345", "1234"},
                 {"digits?minlength=2", "1#", "nomatch"},
                 {"digits?minlength=2", "1", "nomatch"},
                 {"digits?minlength=2", "1*", "1*"},
                 {"digits?maxlength=0", "12", "1"},
                 {"digits?minlength=3;maxlength=2", "1234", "123"},
                 {"digits?minlength=-1;maxlength=2", "123", "12"},
                 {"boolean?maxlength=1", "12#", "12"},
                 {"", "#", "noinput"}};
    for (const auto& [type, keys, outcome] : cases) {
        Call call;
        call.start(std::string("<form><field name='f' type='") + type + "'><catch>" + show("_event") +
                   "</catch><filled>" + show("f") + "</filled></field></form>");
        call.press(keys);
        EXPECT_THAT(call.finish(), ElementsAre(outcome)) << type << ' ' << keys;
    }
}

TEST(Field, ItsTimeOutRunsFromTheEndOfThePromptsAndFromEachKey) {
    // The wait of 3200 ms lies past the 3 s break and before the earliest end expected, at 3500.
    // The loop gives up at 20000.
    const auto msUntilEnd = [](const std::string& timeout, const char* lateKey) {
        Call call;
        call.start("<form><field><prompt timeout='" + timeout +
                   "'><break time='3s'/></prompt><noinput/></field></form>");
        call.wait(3200);
        call.session->inputDtmf(lateKey);
        while (call.tick() && call.elapsedMs < 20000) {
        }
        return call.elapsedMs;
    };
    const auto soonAfter = [](unsigned ms) { return testing::AllOf(testing::Ge(ms), testing::Le(ms + 120)); };
    // The default adds 10 s to the 3 s break, and 2500 without a unit means ms. A late key
    // restarts the clock: 3200 + 1500 = 4700.
    EXPECT_THAT(msUntilEnd("", ""), soonAfter(13000));
    EXPECT_THAT(msUntilEnd("2500", ""), soonAfter(5500));
    EXPECT_THAT(msUntilEnd("500ms", ""), soonAfter(3500));
    EXPECT_THAT(msUntilEnd("1.5s", "1"), soonAfter(4700));
    // Huge values must not wrap round to a short time-out, so the loop's own limit is what ends
    // these two.
    EXPECT_EQ(msUntilEnd("4294967295", ""), 20000u);
    EXPECT_EQ(msUntilEnd("99999999999s", ""), 20000u);
}

// 1400 ms outlast menu.wav and its 1 s time-out, so key 7 brings the third visit and help.wav. The
// number from dtmfexpr matches key 2, and the fragment skips the first dialog of sales.vxml, so
// "first" is not logged.
TEST(Menu, PromptsAgainAfterATimeOutAndAWrongKeyThenLeadsToAnotherDocument) {
    Call call;
    call.write("sales.vxml",
               block("<log>first</log>") + "<form id='desk'><block><audio src='desk.wav'/></block></form>");
    call.start(R"(<menu><var name="two" expr="1 + 1"/>
        <prompt timeout="1s"><audio src="menu.wav"/></prompt>
        <prompt count="3"><audio src="help.wav"/></prompt>
        <nomatch><audio src="wrong.wav"/><reprompt/></nomatch>
        <choice next="#keyless"/>
        <choice dtmf="1" next="#other"/>
        <choice dtmfexpr="two" expr="'sales.vxml#desk'"><audio src="sales.wav"/> 2 </choice></menu>)");
    call.wait(1400);
    call.press("7");
    call.press("2");
    EXPECT_THAT(call.finish(), ElementsAre("main.vxml -> sales.vxml#desk"));
    EXPECT_EQ(call.heard(), "menu menu wrong help sales 2 desk");
}

TEST(Menu, EndsAfterAChoiceOrAHandlerThatDoesNotReprompt) {
    const std::string menu = R"(<menu>
        <choice dtmf="12" event="picked" messageexpr="'twelve'"/><choice dtmf="1" event="hidden"/>
        <choice dtmf="2"/><choice dtmf="3" event="jump"/>
        <catch event="picked nomatch"><log><value expr="[_event, _message]"/></log></catch>
        <catch event="jump"><goto nextitem="x"/></catch></menu>)";
    // A choice answers to the first key of its dtmf alone: 12 takes key 1, hiding the choice after
    // it, but leaves key 2 to the third.
    const std::map<const char*, Lines> cases = {{"1", {"picked,twelve"}},
                                                {"2", {}},
                                                {"3", {"error.badfetch <goto> unexepted <goto nextitem> in <menu>"}},
                                                {"4", {"nomatch,"}}};
    for (const auto& [key, told] : cases) {
        Call call;
        call.start(menu);
        call.press(key);
        EXPECT_EQ(call.finish(), told) << key;
    }
}

// Without a goto the pass just moves down, so the first block stays unrun though n soon exceeds 0.
// nextitem wins over next and revisits loop. The clear empties given, which its expr had marked as
// done, but leaves n at 2, so "loop 3" follows.
TEST(Form, MakesOnePassUnlessAGotoNamesAnItem) {
    EXPECT_THAT(Call().run(R"(<form><var name="n" expr="0"/>
        <block cond="n > 0"><log>too early</log></block>
        <block name="given" expr="1"><log>given</log></block>
        <block name="loop"><assign name="n" expr="n + 1"/><log>loop <value expr="n"/></log></block>
        <block><if cond="n == 1"><goto nextitem="loop" next="#ignored"/><elseif cond="n == 2"/><clear/>
          <goto expritem="'given'"/></if><log>end <value expr="loop"/></log></block></form>)"),
                ElementsAre("loop 1", "loop 2", "given", "loop 3", "end true"));
}

// The clear after 11# sets both counters of f back, so the next 1# is nomatch number 1 and prompts
// with 2. Without it 9 would be heard at once.
TEST(Form, ClearRestartsAnItemsCounters) {
    Call call;
    call.start(R"(<form><field name="f" type="digits?minlength=2">
        <prompt>1</prompt><prompt count="2">2</prompt><nomatch count="2">9</nomatch>
        <filled><if cond="f == 11"><clear namelist="other  f"/><goto nextitem="f"/></if></filled></field></form>)");
    for (const char* keys : {"1#", "11#", "1#", "1#"})
        call.press(keys);
    call.finish();
    EXPECT_EQ(call.heard(), "1 2 1 2 9");
}

} // namespace
} // namespace vek::test
