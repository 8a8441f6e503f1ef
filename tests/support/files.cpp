/*
 * Finds the standards' test files, moves bytes and samples between memory and disk, and provides a
 * folder that removes itself. The PCM functions are thin layers over the byte and text functions,
 * so failures are detected in just two places, one for reading and one for writing. Those throw,
 * which ends a test with the file's path in the message.
 */
#include "tests/support/files.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace vek::test {

namespace fs = std::filesystem;

bool haveStandards() {
    const char* folder = std::getenv("VEK_STANDARDS");
    return folder && *folder;
}

// VEK_STANDARDS must be set, so callers check haveStandards() first.
fs::path standardsFile(const fs::path& name) {
    return std::getenv("VEK_STANDARDS") / name;
}

Pcm standardsAudio(const fs::path& name) {
    const Bytes file = readBytes(standardsFile("audio" / name));
    constexpr std::string_view kDataChunk = "data";
    // The first "data" in the file is taken as the chunk's tag. Four bytes of size follow, then
    // the samples: a tag at offset 36 puts the size at 40 and the samples at 44.
    const auto chunk = std::search(file.begin(), file.end(), kDataChunk.begin(), kDataChunk.end());
    uint32_t size = 0;
    std::memcpy(&size, &chunk[4], sizeof size);
    return toPcm({&chunk[8], size});
}

Bytes readBytes(const fs::path& path) {
    Bytes bytes(fs::file_size(path));
    if (!std::ifstream(path, std::ios::binary).read(reinterpret_cast<char*>(bytes.data()), std::ssize(bytes)))
        throw std::runtime_error("cannot read " + path.string());
    return bytes;
}

Pcm readPcm(const fs::path& path) {
    return toPcm(readBytes(path));
}

void writeBytes(const fs::path& path, std::span<const uint8_t> bytes) {
    writeText(path, {reinterpret_cast<const char*>(bytes.data()), bytes.size()});
}

void writePcm(const fs::path& path, std::span<const int16_t> samples) {
    writeBytes(path, toBytes(samples));
}

void writeText(const fs::path& path, std::string_view text) {
    // Without the flush, an error on the last buffered bytes would appear only in the destructor,
    // which does not report it.
    if (!std::ofstream(path, std::ios::binary).write(text.data(), std::ssize(text)).flush())
        throw std::runtime_error("cannot write " + path.string());
}

TempFolder::TempFolder() {
    std::string name = fs::temp_directory_path() / "vek-test-XXXXXX";
    // Replaces the six X's in place, so `name` holds the real folder afterwards.
    if (!mkdtemp(name.data()))
        throw std::runtime_error("cannot make " + name);
    _path = name;
}

TempFolder::~TempFolder() {
    // A destructor must not throw, so a failed removal is ignored.
    std::error_code ignored;
    fs::remove_all(_path, ignored);
}

} // namespace vek::test
