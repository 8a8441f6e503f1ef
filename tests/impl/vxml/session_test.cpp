// The life of a session, and how a host may use it.
#include "tests/impl/vxml/call.h"
#include "tests/support/log_lines.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <thread>

namespace vek::test {
namespace {

using qo::js::Arguments;
using qo::js::IFunction;
using testing::Contains;
using testing::ElementsAre;
using testing::EndsWith;
using testing::HasSubstr;

// A session with nothing started counts as finished, and its tick returns false, so a host that
// loops on tick stops at once. Neither read nor write may take the one byte offered.
void expectIdle(vxml::IOrlem& session) {
    char byte = 0;
    EXPECT_FALSE(session.isStarted());
    EXPECT_TRUE(session.isFinished());
    EXPECT_FALSE(session.tick() || session.isPlaying() || session.exitValue() || session.pcmFormat().valid());
    EXPECT_EQ(session.read(&byte, 1) + session.write(&byte, 1), 0u);
}

TEST(Session, IsIdleThenRunsThenEnds) {
    Call call;
    expectIdle(*call.session);
    call.session->inputDtmf("1#"); // is not for the session to come

    call.start("<form><field><noinput><exit expr='1'/></noinput></field></form>");
    EXPECT_TRUE(call.session->isStarted() && !call.session->isFinished());
    EXPECT_EQ(call.session->pcmFormat(), call.format);
    call.finish();
    // The exit value can come from the noinput handler alone, so it also shows that the early 1#
    // did not fill the field. An ended session still counts as started until stop.
    EXPECT_TRUE(call.session->isStarted() && call.session->isFinished() && call.session->exitValue());

    call.session->stop();
    expectIdle(*call.session);
}

TEST(Session, AFailedStartDropsTheOneBeforeAndSaysWhy) {
    const struct {
        std::function<void(Call&)> spoil;
        const char* logged = nullptr;
    } cases[] = {{[](Call& call) { call.format.channels = 0; }},
                 {[](Call& call) { call.vocoder = codec::VocoderType{99}; }},
                 {[](Call& call) { call.functions.append(boost::shared_ptr<IFunction>()); }},
                 {[](Call& call) { call.sessionScript = "Object.freeze(this)"; }},
                 {[](Call& call) { call.sessionScript = "throw 'up'"; }, "failed to run sessionVarScript, up"},
                 {[](Call& call) { remove(call.folder / "main.vxml"); }},
                 {[](Call& call) { writeText(call.folder / "main.vxml", "<VXML/>"); }, "main.vxml is not a vxml doc"},
                 {[](Call& call) { writeText(call.folder / "main.vxml", ""); }, "no root element found file:///"}};
    for (const auto& [spoil, logged] : cases) {
        Call call;
        LogLines log;
        // This start has to succeed before the call is spoiled: the idle session afterwards then
        // shows that the failed start dropped a running one.
        call.start(block(""));
        spoil(call);
        EXPECT_FALSE(call.startAt("main.vxml"));
        expectIdle(*call.session);
        if (logged) {
            EXPECT_THAT(log.take(), Contains(HasSubstr(logged)));
        }
    }
}

TEST(Session, BeginsAtTheDialogThatTheUrlNamesInAnyVersion) {
    Call call;
    LogLines log;
    writeText(call.folder / "a b.vxml",
              "<vxml version='2.1'>" + block("") + "<form id='2%41'><block><log>second</log></block></form></vxml>");
    // The fragment is decoded once: 2%2541 becomes 2%41, the id of the second form. Decoding twice
    // would give 2A.
    ASSERT_TRUE(call.startAt("a b.vxml#2%2541"));
    EXPECT_THAT(call.finish(), ElementsAre("second"));
    EXPECT_THAT(log.take(), Contains(EndsWith(" vxml v2.1, it will proceeded as v2.0")));
}

TEST(Session, ABaseThatIsAFolderMovesFilesButNotDialogs) {
    const auto runWithBase = [](const std::string& base) {
        Call call;
        create_directory(call.folder / "below");
        call.write("other.vxml", block("<log>other</log>"));
        call.write("below/main.vxml", R"(<form><subdialog src="#sub"/><block><goto next="#last"/></block></form>
            <form id="sub"><block><audio src="a.wav"/><return namelist="session"/></block></form>
            <form id="last"><block><log>last</log></block></form>)",
                   "xml:base='" + base + "'");
        EXPECT_TRUE(call.startAt("below/main.vxml"));
        Lines told = call.finish();
        told.push_back(call.heard());
        return told;
    };
    // With a folder as base, #sub and #last stay in the document, even if the folder does not end
    // in a slash, and a.wav is looked for relative to the base. The http base leaves a.wav
    // unheard, and a base that names another document sends the call there.
    EXPECT_THAT(runWithBase("../"), ElementsAre("last", "a"));
    EXPECT_THAT(runWithBase("../below"), ElementsAre("last", "a"));
    EXPECT_THAT(runWithBase("http://host/app/"), ElementsAre("last", ""));
    EXPECT_THAT(runWithBase("../other.vxml"), ElementsAre("main.vxml -> other.vxml", "other", ""));
}

TEST(HostFunctions, AreCalledFromDocumentsAndSubdialogs) {
    Call call;
    // The session script runs before the functions are added, so before holds "undefined". delete
    // gives false, so greet stays, and greet() without its argument comes back to the document as
    // a script Error.
    call.sessionScript = "var before = typeof greet;";
    call.functions.append(IFunction::New("greet", [](const Arguments& arguments) {
        return qo::js::IString::New("hello " + arguments.at(0)->toString());
    }));
    EXPECT_THAT(call.run("<form><subdialog src='#sub'/><block>" + show("[greet(1), before, delete greet]") +
                         "<script>greet()</script></block></form><form id='sub'><block>" + show("greet('sub')") +
                         "</block></form>"),
                ElementsAre("hello sub", "hello 1,undefined,false", HasSubstr("error.semantic <script> Error")));
}

TEST(HostFunctions, StopTheirSessionAfterTheStepAndCannotRestartIt) {
    Call call;
    // Within a step a start is refused, a tick still returns true, and stop takes effect when the
    // step is over: "same step" is told and "next" is not.
    call.functions.append(IFunction::New("meddle", [&](const Arguments&) {
        EXPECT_FALSE(call.startAt("main.vxml"));
        EXPECT_TRUE(call.session->tick());
        call.session->stop();
        return nullptr;
    }));
    EXPECT_THAT(
        call.run(
            "<form><block><script>meddle()</script><log>same step</log></block><block><log>next</log></block></form>"),
        ElementsAre("same step"));
    expectIdle(*call.session);
}

TEST(Listener, IsCalledOutsideTheLockAndMayReplaceOrReleaseTheSession) {
    Call call;
    call.write("second.vxml", block("<log>second</log><log>last</log>"));
    call.start("<form><object classid='first'/></form>");
    // The first note starts second.vxml from another thread and waits for it, which would hang if
    // the lock were held. The second note releases the session in the middle of its own tick, and
    // "last" must still be delivered after that.
    call.notes->afterNote = [&] {
        if (call.notes->lines.size() == 1)
            EXPECT_TRUE(std::async(std::launch::async, [&] { return call.startAt("second.vxml"); }).get());
        else
            call.session.reset();
    };
    // The listener clears call.session, so it is checked before each tick.
    for (int ticks = 0; call.session && ticks < 10; ++ticks)
        call.session->tick();
    EXPECT_THAT(call.notes->lines, ElementsAre("object first", "second", "last"));
}

/// Runs `work` on a thread of its own and waits for it. One that is stuck could not be joined, so it ends the process.
void runOnAnotherThread(const std::function<void()>& work) {
    std::packaged_task<void()> task(work);
    // The future has to be taken before the task moves into the thread. Unlike one from
    // std::async, it does not wait in its destructor, so the ten seconds are a real limit.
    const std::future<void> finished = task.get_future();
    std::thread helper(std::move(task));
    if (finished.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        std::fputs("the thread that the listener waits for is stuck\n", stderr);
        std::abort();
    }
    helper.join();
}

TEST(Listener, MayWaitForATickOnAnyThreadAndHearsOneRecordAtATime) {
    const std::function<void(const std::function<void()>&)> waysToWait[] = {
        [](const std::function<void()>& work) { work(); }, runOnAnotherThread};
    for (const auto& waitFor : waysToWait) {
        Call call;
        call.start("<form><block><log>one</log><log>two</log></block><block><log>three</log></block>"
                   "<block><log>four</log></block></form>");
        call.notes->afterNote = [&] {
            if (call.notes->lines.size() != 1)
                return;
            // Both ticks run while "one" is being heard. Records they bring must queue until this
            // note returns, and then come in order, whether the ticks are made on the listener's
            // own thread or on another that it waits for.
            waitFor([&] { EXPECT_TRUE(call.session->tick() && call.session->tick()); });
            EXPECT_THAT(call.notes->lines, ElementsAre("one")) << "a record came while the one before was heard";
        };
        EXPECT_THAT(call.finish(), ElementsAre("one", "two", "three", "four"));
    }
}

// The exception leaves through tick. The record being heard counts as delivered, so "one" is not
// repeated, and "two" is kept for the next tick.
TEST(Listener, ThatThrowsHearsTheRestOnTheNextTick) {
    Call call;
    call.start(block("<log>one</log><log>two</log>"));
    call.notes->afterNote = [] { throw std::runtime_error("busy"); };
    EXPECT_THROW(call.tick(), std::runtime_error);
    EXPECT_THAT(call.notes->lines, ElementsAre("one"));
    call.notes->afterNote = [] {};
    EXPECT_THAT(call.finish(), ElementsAre("one", "two"));
}

// Each round hands the host an array of one number, 1 to 5, and gets it back as echo. leaked and
// echo.mark both equal id only if neither globals nor Array.prototype are shared, so session 2
// ends with 2,2,5.
TEST(Sessions, RunOnSeveralThreadsWithAudioFromOthersAndShareNoVariables) {
    const auto converse = [](int id) {
        Call call;
        call.sessionScript = qo::String::printf("var id = %d;", id);
        call.notes->answer = [](const TArray<vxml::Parameter>& params) { return params[0].value; };
        // Each round needs the clear, since record and subdialog would otherwise count as done;
        // rounds keeps its value through it.
        call.start(R"(<script>leaked = typeof leaked == 'undefined' ? id : 'shared'; Array.prototype.mark = id;</script>
            <form><var name="rounds" expr="0"/>
              <object name="echo"><param name="p" expr="[++rounds]"/><value expr="id"/></object>
              <record dtmfterm="true"/><subdialog src="#sub"/>
              <block><if cond="rounds != 5"><clear/><goto nextitem="echo"/></if><exit expr="[leaked, echo.mark, echo]"/></block>
            </form><form id="sub"><block><return namelist="id"/></block></form>)");

        // The # ends each record. A finished session still counts as started, so it is the stop
        // request from the jthread's destructor that ends this loop. Declared after call, the
        // thread is joined before call is destroyed.
        const std::jthread line([&](const std::stop_token& hungUp) {
            for (Bytes frame(320); !hungUp.stop_requested() && call.session->isStarted(); std::this_thread::yield()) {
                call.session->write(frame.data(), call.session->read(frame.data(), frame.size()));
                if (!call.session->isFinished())
                    call.session->inputDtmf("#");
            }
        });
        const auto drive = [&] {
            while (call.session->tick())
                std::this_thread::yield();
        };
        std::jthread secondDriver(drive);
        drive();
        // Two threads drive the same session. Joining the second before the lines are read means
        // that no tick can still be adding to them.
        secondDriver.join();
        EXPECT_EQ(call.notes->lines,
                  (Lines{"object  p=1", "object  p=2", "object  p=3", "object  p=4", "object  p=5"}));
        return call.session->exitValue();
    };

    // All four are launched before the first get, or they would run one after another. Their
    // values are turned into text after the calls that made them are gone.
    std::vector<std::future<qo::js::ValuePtr>> results;
    for (int id = 0; id < 4; ++id)
        results.push_back(std::async(std::launch::async, converse, id));
    for (int id = 0; id < 4; ++id)
        EXPECT_EQ(results[id].get()->toString(), qo::String::printf("%d,%d,5", id, id));
}

} // namespace
} // namespace vek::test
