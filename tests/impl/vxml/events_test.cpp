// Which handler takes an event, and what happens afterwards.
#include "tests/impl/vxml/call.h"

namespace vek::test {
namespace {

using testing::ElementsAre;
using testing::StartsWith;

// Empty attributes make a handler for every event.
std::string handler(const std::string& attributes, const std::string& name) {
    return "<catch " + attributes + "><log>" + name + "</log></catch>";
}

TEST(Events, GoToTheInnermostHandlerByPrefixCondAndCount) {
    // A name in the event list matches whole parts between dots and heeds case: error takes
    // error.mine, but err, Error and error.mine.too do not. Among handlers of one element the
    // first that fits wins, even over a more exact one further down. One whose cond is false or
    // whose count is not yet reached leaves the event to the document. A cond that cannot be
    // evaluated raises an error of its own in place of the event.
    const struct {
        std::string ofItem, ofDocument;
        const char* told;
    } cases[] = {{handler("", "any"), "", "any"},
                 {handler("event='x error'", "prefix"), "", "prefix"},
                 {"<error><log>shorthand</log></error>", "", "shorthand"},
                 {handler("event='err error.mine.too Error'", "no"), "", "error.mine <throw> m"},
                 {handler("event=' a  b '", "no"), "", "error.mine <throw> m"},
                 {"<Catch><log>no</log></Catch>", "", "error.mine <throw> m"},
                 {handler("event='error'", "first") + handler("event='error.mine'", "exact"), "", "first"},
                 {handler("", "item"), handler("event='error.mine'", "document"), "item"},
                 {handler("cond='1 > 2'", "item"), handler("cond='2 > 1'", "document"), "document"},
                 {handler("count='2'", "item"), handler("", "document"), "document"},
                 {handler("count='2'", "item"), "", "error.mine <throw> m"},
                 {handler("event='error.mine' cond='nope'", "no"), "", "error.semantic <block> ReferenceError"}};
    for (const auto& [ofItem, ofDocument, told] : cases) {
        // A new Call for each case starts the event counts afresh. Exactly one line may come out,
        // either the handler's text or the host's note of an unhandled event.
        EXPECT_THAT(Call().run(ofDocument + block(ofItem + "<throw event='error.mine' message='m'/>")),
                    ElementsAre(StartsWith(told)))
            << ofItem;
    }
}

TEST(Events, CountForTheirMoreGeneralNamesToo) {
    // Throws the listed events one after another from the same block. The goto returns to it
    // without leaving the form, which keeps the counts; an empty list ends the form.
    const auto counts = [](const std::string& events) {
        std::string handlers;
        for (const std::string count : {"1", "2", "3", "4"})
            handlers += "<catch count='" + count + "'><log>" + count + "</log><goto nextitem='b'/></catch>";
        return Call().run(
            "<form><var name='events' expr=\"" + events + "\"/>" + handlers +
            "<block name='b'><if cond='events.length'><throw eventexpr='events.shift()'/></if></block></form>");
    };
    // Each e.a also counts as an e, so the e that follows two of them is the third. The event
    // named other shares no name with them and starts at 1.
    EXPECT_THAT(counts("['e.a', 'e.a', 'e', 'other']"), ElementsAre("1", "2", "3", "1"));
    // The first e.a is only the second e but the first of its own name, so it gets 1. The last two
    // are the fourth and fifth e; with no handler for 5, the one with the highest count below it
    // is taken.
    EXPECT_THAT(counts("['e', 'e.a', 'e.a', 'e', 'e']"), ElementsAre("1", "1", "2", "4", "4"));
}

TEST(Events, AHandlerHasAScopeOfItsOwnAndChoosesPromptsByCond) {
    Call call;
    // A timeout of 0 raises noinput at once. The second round finds mine undefined again, so the
    // variable did not outlive its handler. Only reprompt brings the field back: the third, empty
    // handler has none, and the form moves on to the block. There the unfilled f joins as an empty
    // string.
    EXPECT_THAT(call.run(R"(<form><field name="f"><prompt timeout="0"/>
        <noinput><log><value expr="[_event, typeof mine]"/></log><var name="mine" expr="1"/>
          <prompt cond="false">1</prompt><prompt>2</prompt><reprompt/></noinput>
        <noinput count="3"/></field>
        <block><log><value expr="[f, typeof _event]"/></log></block></form>)"),
                ElementsAre("noinput,undefined", "noinput,undefined", ",undefined"));
    // The 2 is spoken by the built-in speaker, once for each of the two rounds.
    EXPECT_EQ(call.heard(), "2 2");
}

TEST(Events, EndTheElementThatHandlesThem) {
    const std::string catchAll = "<catch>" + show("_event") + "</catch>";
    const std::string after = "<block><log>after</log></block></form>";
    // The block that threw is over and not visited again, although its variable is still
    // undefined; the next block runs.
    EXPECT_THAT(Call().run(catchAll + "<form><block name='b'><throw event='e'/></block><block>" + show("b") +
                           "</block></form>"),
                ElementsAre("e", "undefined"));
    // A cond that fails belongs to the form, so the form ends and its other block is skipped. In
    // the next case the failing variable belongs to the document, and no form runs at all.
    EXPECT_THAT(Call().run(catchAll + "<form><block cond='nope'/>" + after), ElementsAre("error.semantic"));
    EXPECT_THAT(Call().run(catchAll + "<var name='x' expr='nope'/><form>" + after), ElementsAre("error.semantic"));
    // A document without any form has nothing to go to, which is an event as well.
    EXPECT_THAT(Call().run(catchAll), ElementsAre("error.badfetch"));
}

TEST(Events, AChainOfHandlersStopsAtTheDepthLimit) {
    Call call;
    call.maxDepth = 2;
    // The first handler and two nested ones run with a limit of 2; the next throw becomes
    // error.semantic. The handler for e does not take that, so it reaches the host.
    EXPECT_THAT(call.run("<catch event='e'><log>e</log><throw event='e'/></catch>" + block("<throw event='e'/>")),
                ElementsAre("e", "e", "e", "error.semantic <throw> max stack depth exceed"));
}

TEST(Disconnect, RaisesTheHangUpForTheDocumentAndThenTellsTheHost) {
    // The handler inside the block does not see the hang-up, so it is noted as unhandled, with no
    // element, before the host is told.
    EXPECT_THAT(Call().run(block("<catch><log>gone with the form</log></catch><disconnect/>")),
                ElementsAre("connection.disconnect.hangup <>", "disconnect"));
    // A handler of the document does see it, but its goto leads nowhere: the call ends after the
    // handler.
    EXPECT_THAT(Call().run("<catch event='connection'><log>bye</log><goto next='#f'/></catch>" +
                           block("<disconnect/>") + "<form id='f'><block><log>not reached</log></block></form>"),
                ElementsAre("bye", "disconnect"));
}

} // namespace
} // namespace vek::test
