/*
 * Runs shell commands and collects what they print along with their exit status. Callers that need
 * success pass the result through a check that throws with the output. The G.729 decoder builds on
 * both, exchanging data with ffmpeg through files in a temporary folder.
 */
#include "tests/support/peers.h"

#include "tests/support/files.h"

#include <sys/wait.h>

#include <cstdio>
#include <stdexcept>

namespace vek::test {

CommandResult runShell(const std::string& commandLine) {
    // The parentheses make the redirections hold for the whole line, not just for the last command
    // of "a; b".
    FILE* pipe = popen(("(" + commandLine + ") </dev/null 2>&1").c_str(), "r");
    if (!pipe)
        throw std::runtime_error("cannot run " + commandLine);
    std::string output;
    for (int c; (c = std::fgetc(pipe)) != EOF;)
        output += static_cast<char>(c);
    const int status = pclose(pipe);
    // A shell that was ended by a signal has no exit status and gives -1.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

std::string outputOf(const CommandResult& result) {
    if (result.status != 0)
        throw std::runtime_error("exit status " + std::to_string(result.status) + ": " + result.output);
    return result.output;
}

Pcm decodedByFfmpegG729(std::span<const uint8_t> frames) {
    const TempFolder folder;
    writeBytes(folder / "speech.g729", frames);
    mustRun("ffmpeg -v error -f g729 -i", folder / "speech.g729", "-f s16le", folder / "speech.raw");
    return readPcm(folder / "speech.raw");
}

} // namespace vek::test
