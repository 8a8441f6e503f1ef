#pragma once

#include "tests/support/signals.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string_view>

/// Ends a test that needs the standards' vectors or audio when they are not at hand.
#define SKIP_WITHOUT_STANDARDS()                                                                                       \
    if (!::vek::test::haveStandards())                                                                                 \
    GTEST_SKIP() << "VEK_STANDARDS does not name the folder of test vectors"

namespace vek::test {

bool haveStandards();

/// A file of the standards' folder, such as "vectors/g729/8k_pitch.pcm".
std::filesystem::path standardsFile(const std::filesystem::path& name);

/// The interleaved samples of one of the standards' audio files, such as "speech_8k.wav".
Pcm standardsAudio(const std::filesystem::path& name);

// These throw when the file cannot be read or written.
Bytes readBytes(const std::filesystem::path& path);
Pcm readPcm(const std::filesystem::path& path);
void writeBytes(const std::filesystem::path& path, std::span<const uint8_t> bytes);
void writePcm(const std::filesystem::path& path, std::span<const int16_t> samples);
void writeText(const std::filesystem::path& path, std::string_view text);

/// A new folder that goes, with all it holds, at the end of the scope.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return _path; }
    std::filesystem::path operator/(const std::filesystem::path& name) const { return _path / name; }

private:
    std::filesystem::path _path;
};

} // namespace vek::test
