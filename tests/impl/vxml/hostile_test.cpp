// Whatever a document holds, `start` fails or an event is raised; nothing throws or aborts.
#include "tests/impl/vxml/call.h"

namespace vek::test {
namespace {

using testing::Contains;
using testing::StartsWith;

std::string repeat(const std::string& text, size_t times) {
    std::string repeated;
    while (times-- > 0)
        repeated += text;
    return repeated;
}

/// Each entity stands for `fanOut` of the one before.
std::string entityBomb(int levels, size_t fanOut) {
    std::string text = "<!DOCTYPE vxml [<!ENTITY e0 '<a/>'>";
    // Every entity refers only to its predecessor. Ten levels with a fan-out of 10 would expand to
    // 10 to the power of 10 elements; 50000 levels with a fan-out of 1 give a single element but a
    // very deep chain.
    for (int level = 1; level <= levels; ++level) {
        const std::string previous = qo::String::printf("&e%d;", level - 1).str();
        text += qo::String::printf("<!ENTITY e%d '%s'>", level, repeat(previous, fanOut).c_str()).str();
    }
    return text + qo::String::printf("]><vxml>&e%d;</vxml>", levels).str();
}

TEST(HostileDocuments, ThatAreNotSoundXmlDoNotLoad) {
    const std::string sound = "<vxml version='2.0'>" + block("<log>ran</log>") + "</vxml>";
    // Covers content after the root, even behind 5000 blanks, extreme nesting, exploding, deep and
    // circular entities, and a zero byte. The last needs its length of 14 spelled out, as the
    // string would otherwise end at that byte.
    std::vector<std::string> texts = {sound + "<",
                                      sound + repeat(" ", 5000) + "<vxml/>",
                                      "<vxml>" + block(repeat("<if cond='1'>", 50000) + repeat("</if>", 50000)) +
                                          "</vxml>",
                                      entityBomb(10, 10),
                                      entityBomb(50000, 1),
                                      "<!DOCTYPE vxml [<!ENTITY a '&a;'>]><vxml>&a;</vxml>",
                                      std::string("<vxml>\0</vxml>", 14)};
    // Every proper beginning of the sound document, from the empty text to the one that lacks just
    // the final bracket.
    for (size_t length = 0; length < sound.size(); ++length)
        texts.push_back(sound.substr(0, length));

    Call call;
    // The same session is started again after each failure, with main.vxml overwritten each time.
    for (const std::string& text : texts) {
        writeText(call.folder / "main.vxml", text);
        EXPECT_FALSE(call.startAt("main.vxml")) << text.substr(0, 100);
    }
}

TEST(HostileDocuments, RaiseErrorEvents) {
    // A frozen object takes no new properties and no new values, so any later step that has to
    // store a variable, form item or scope in it must fail with an event.
    const auto freeze = [](const std::string& scope) { return "<script>Object.freeze(" + scope + ")</script>"; };
    const auto script = [](const std::string& source) { return block("<script>" + source + "</script>"); };
    // A subdialog that returns properly; the case using it then tries to return once more from the
    // calling form, which is no subdialog.
    const std::string returns = "<form id='sub'><block><return namelist='session'/></block></form>";
    // Content of main.vxml and the start of the line it must lead to. The first group takes away
    // the scopes that the session writes to, the second raises events or jumps from awkward
    // places, and the third exhausts the script engine's stack or memory, or tampers with eval.
    // The scripts that never end by themselves, by recursion or allocation, must come back as
    // error.semantic.
    const std::pair<std::string, const char*> cases[] = {
        {block(freeze("dialog")), "error.semantic <block> failed to access form item var"},
        {"<form>" + freeze("dialog") + "<block/></form>", "error.semantic <block> failed to define form item var"},
        {"<form><block/>" + freeze("dialog") + "</form>", "error.semantic <block> failed to open scope"},
        {"<form><block name='b'>" + freeze("dialog") + "<clear/></block></form>",
         "error.semantic <clear> failed to clear var"},
        {block(freeze("anonymous") + "<var name='x'/>"), "error.semantic <var> failed to define var"},
        {block(freeze("anonymous") + "<assign name='x' expr='1'/>"),
         "error.semantic <assign> failed to access temp var"},
        {block(freeze("anonymous") + "<if cond='1'/>"), "error.semantic <if> failed to open scope"},
        {freeze("document") + block(""), "error.semantic <form> failed to open scope"},
        {freeze("document") + "<catch/>" + block(""), "error.semantic <catch> max stack depth exceed"},
        {block(freeze("session") + freeze("application") + "<goto next='other.vxml'/>"),
         "error.semantic <vxml> failed to open scope"},
        {"<script>Object.defineProperty(document, 'dialog', {set: function () { throw 1; }})</script><menu/>",
         "error.semantic <menu>"},

        {"<error><clear/><throw event='cleared'/></error><var name='x' expr='nope'/>", "cleared <throw>"},
        {"<error><goto nextitem='x'/></error>", "error.badfetch <goto> form item 'x' not found"},
        {"<form><subdialog src='#sub'><filled><return namelist='session'/></filled></subdialog></form>" + returns,
         "error.semantic <return> unexcept in non-subdialog"},
        {"<form><subdialog src='no'><catch event='error.badfetch'><return event='e'/></catch></subdialog></form>",
         "error.semantic <return> unexcept"},
        {"<form><subdialog src='jumps.vxml'/><block name='x'/></form>",
         "error.badfetch <goto> form item 'x' not found"},
        {"<catch><throw event='again'/></catch>" + block("<throw event='e'/>"),
         "error.semantic <throw> max stack depth exceed"},
        {block(repeat("<if cond='1'>", 120) + "<throw event='deep'/>" + repeat("</if>", 120)), "deep <throw>"},

        {script("(function f() { f(); f(); })()"), "error.semantic <script> RangeError"},
        {script("(function f() { [0].map(f); })()"), "error.semantic <script> RangeError"},
        {script(repeat("(", 100000)), "error.semantic <script> RangeError"},
        {script("for (var all = [];;) all.push(new Uint8Array(1e6))"), "error.semantic <script> Error: alloc failed"},
        {"<var name='eval'/>" + block(""), "error.semantic <var> failed to define var"},
        {"<script>var eval;</script>" + block(""), "error.semantic <script> SyntaxError: 'eval' cannot be declared"},
        {"<script>session.eval = function () { return true; };</script>" + block(""),
         "error.semantic <block> EvalError: 'eval' is not the built-in function"}};

    for (const auto& [content, told] : cases) {
        Call call;
        // Practically no limit from the host. The handler that throws its own event again must
        // still end in the depth error, so the session needs a bound of its own, while 120 nested
        // ifs must still get through to their throw.
        call.maxDepth = ~0U;
        // Gives the goto out of the frozen session and application scopes a valid target, so that
        // opening the scope is what fails, not the fetch.
        call.write("other.vxml", block(""));
        // Has no form, so it fails at once and its handler looks for x. The calling form has a
        // block of that name, which must not be found from in here.
        call.write("jumps.vxml", "<error><goto nextitem='x'/></error>");
        // Other lines may come before or after the expected one. The run also has to end: finish
        // reports a call that goes on for 120 simulated seconds.
        EXPECT_THAT(call.run(content), Contains(StartsWith(told))) << content.substr(0, 200);
    }
}

} // namespace
} // namespace vek::test
