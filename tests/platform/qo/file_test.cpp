#include "tests/support/files.h"

#include <qo/em.h>
#include <qo/fs.h>

#include <gtest/gtest.h>

#include <cerrno>

namespace vek::test {
namespace {

using namespace qo::fs;

Bytes readAt(IFile& file, uint64_t position, unsigned count) {
    Bytes bytes(count);
    EXPECT_TRUE(file.seek(position));
    bytes.resize(file.read(bytes.data(), count));
    return bytes;
}

TEST(File, ReadsWhatItHoldsThroughSeeksAndWrites) {
    const TempFolder folder;
    Bytes model = randomBytes(100'000);
    const auto file = IFile::New(folder / "data");
    ASSERT_TRUE(file->open(Access::ReadWrite, Disposition::Create));
    ASSERT_EQ(file->write(model.data(), model.size()), model.size());
    EXPECT_EQ(readBytes(folder / "data"), model);

    const qo::em::CatchError error(file.get());
    for (const auto& [position, count] :
         {std::pair{0, 10}, {6, 10}, {50, 20'000}, {7, 60'000}, {99'990, 100}, {100'000, 1}}) {
        const auto first = model.begin() + position;
        EXPECT_EQ(readAt(*file, position, count), Bytes(first, first + std::min(count, 100'000 - position)));
    }
    EXPECT_EQ(error.code(), 0) << "the end of the file is no error";

    readAt(*file, 0, 1);
    file->write("x", 1);
    EXPECT_EQ(readAt(*file, 1, 2), (Bytes{'x', model[2]}));

    EXPECT_TRUE(file->truncate(0));
    EXPECT_EQ(file->position(), 0u);
    EXPECT_EQ(readAt(*file, 0, 1), Bytes{});
}

TEST(File, ReachesBeyondFourGibibytes) {
    const TempFolder folder;
    const auto file = IFile::New(folder / "sparse");
    ASSERT_TRUE(file->open(Access::ReadWrite, Disposition::Create));
    constexpr uint64_t kFar = 5ull << 30;
    file->seek(kFar);
    file->write("x", 1);
    EXPECT_EQ(file->size(), kFar + 1);
    EXPECT_EQ(IFile::length(file->path()), kFar + 1);
    EXPECT_EQ(readAt(*file, kFar, 2), Bytes{'x'});
}

TEST(File, SaysWhyItDoesNotOpen) {
    const TempFolder folder;
    writeText(folder / "a", "text");
    const std::pair<Path, int> cases[] = {
        {folder / "missing", ENOENT}, {folder.path(), EISDIR}, {folder / std::string("a\0.wav", 6), EINVAL}};
    for (const auto& [path, code] : cases) {
        const auto file = IFile::New(path);
        const qo::em::CatchError error(file.get());
        EXPECT_FALSE(file->open(Access::Read, Disposition::Existing));
        EXPECT_EQ(error.code(), code);
        EXPECT_FALSE(IFile::remove(path));
    }
}

TEST(File, AFullDiskFailsTheWriteThroughAnyFace) {
    const auto file = IFile::New("/dev/full");
    ASSERT_TRUE(file->open(Access::ReadWrite, Disposition::Existing));
    const boost::shared_ptr<qo::func::IIO> io = file;
    const qo::em::CatchError error(boost::dynamic_pointer_cast<qo::func::IRandomAccess>(io).get());
    EXPECT_EQ(io->write("x", 1), 0u);
    EXPECT_EQ(error.code(), ENOSPC);
}

} // namespace
} // namespace vek::test
