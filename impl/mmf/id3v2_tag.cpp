#include "impl/mmf/id3v2_tag.h"

#include "dsp/byte_order.h"

template class vek::TArray<vek::mmf::ID3v2Frame>;

namespace vek::mmf::impl {
namespace {

constexpr size_t kIdBytes = 4;
constexpr size_t kSizeBytes = 4;
constexpr uint8_t kUtf16Encoding = 1;
constexpr char16_t kByteOrderMark = 0xFEFF;

void appendLowByteFirst(std::vector<uint8_t>& bytes, uint16_t value) {
    bytes.push_back(static_cast<uint8_t>(value));
    bytes.push_back(static_cast<uint8_t>(value >> 8));
}

void appendFrame(std::vector<uint8_t>& bytes, const ID3v2Frame& frame) {
    const std::u16string text = kByteOrderMark + frame.text.toUtf16();
    bytes.insert(bytes.end(), frame.id.str().begin(), frame.id.str().end());
    bytes.resize(bytes.size() + kSizeBytes);
    storeBigEndian32(&bytes[bytes.size() - kSizeBytes], sizeof kUtf16Encoding + sizeof(char16_t) * text.size());
    appendLowByteFirst(bytes, frame.flags);
    bytes.push_back(kUtf16Encoding);
    for (const char16_t unit : text)
        appendLowByteFirst(bytes, unit);
}

} // namespace

std::vector<uint8_t> packTag(const ID3v2Tag& tag) {
    if (tag.frames.empty())
        return {};
    std::vector<uint8_t> bytes{'I', 'D', '3', tag.version, tag.revision, tag.flags, 0, 0, 0, 0};
    const size_t headerBytes = bytes.size();
    for (unsigned i = 0; i < tag.frames.size(); ++i)
        if (tag.frames[i].id.length() == kIdBytes)
            appendFrame(bytes, tag.frames[i]);

    // Seven bits a byte, so that the size cannot look like the sync word of a frame.
    const size_t size = bytes.size() - headerBytes;
    for (size_t i = 0; i < kSizeBytes; ++i)
        bytes[headerBytes - 1 - i] = size >> 7 * i & 0x7F;
    return bytes;
}

} // namespace vek::mmf::impl
