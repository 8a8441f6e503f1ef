#pragma once

#include <vek/mmf.h>

#include <vector>

namespace vek::mmf::impl {

/// The tag as it stands in a file; nothing for a tag without frames.
std::vector<uint8_t> packTag(const ID3v2Tag& tag);

} // namespace vek::mmf::impl
