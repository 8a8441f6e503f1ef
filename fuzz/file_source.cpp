// Gives the automatic source any bytes as a file, and plays what opens as a host would: in odd pieces, after a seek,
// and through an adapter.
#include "impl/stream/adapter.h"
#include "tests/support/memory_file.h"

#include <vek/mmf.h>

namespace {

/// Enough for several frames of any codec. A small file can hold minutes of audio, which would only slow the search.
constexpr unsigned kMostBytes = 24'000;

void play(vek::ISource& source, unsigned step) {
    std::vector<uint8_t> piece(step);
    for (unsigned total = 0; total < kMostBytes; total += step) {
        const unsigned count = source.read(piece.data(), step);
        QO_ASSERT(count <= step);
        if (count < step)
            return;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vek;
    const auto file = mmf::IMMFileSource::New(test::MemoryFile::New({data, data + size}), mmf::MM_FILE_TYPE_AUTO);
    if (!file->open()) {
        QO_ASSERT(!file->opened() && file->source()->format() == Format{});
        return 0;
    }
    QO_ASSERT(file->source()->format().valid());
    play(*file->source(), 999);

    qo::func::IRandomAccess& access = *file->randomAccess();
    QO_ASSERT(access.position() <= access.size());
    access.seek(data[size - 1] * access.size() / UINT8_MAX);

    const auto adapter = ISourceAdapter::New({file, file->source()});
    if (adapter->open({8000, 16, 1}, 20, 0))
        play(*adapter->source(), kMostBytes);
    return 0;
}
