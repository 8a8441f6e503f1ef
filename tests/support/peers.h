// Other people's programs, run as black boxes to check what the library reads and writes.
#pragma once

#include "tests/support/signals.h"

#include <sstream>
#include <string>

namespace vek::test {

struct CommandResult {
    int status;
    std::string output; ///< Standard output and standard error.
};

CommandResult runShell(const std::string& commandLine);

/// Runs the words as one shell command line. A `std::filesystem::path` is quoted.
template <class... Word>
CommandResult run(const Word&... words) {
    std::ostringstream line;
    ((line << words << ' '), ...);
    return runShell(line.str());
}

/// Throws, with the command's output, unless it succeeded.
std::string outputOf(const CommandResult& result);

/// Like `run` for a command that must succeed; returns its output.
template <class... Word>
std::string mustRun(const Word&... words) {
    return outputOf(run(words...));
}

/// What ffmpeg's decoder makes of G.729 frames, laid end to end.
Pcm decodedByFfmpegG729(std::span<const uint8_t> frames);

} // namespace vek::test
