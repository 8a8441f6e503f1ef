/*
 * Opens a device for recording or playback, and sets `stream` only on success.
 */
#pragma once

#include "platform/sound/stream.h"

#include <memory>
#include <string>

namespace vek::sound {

int openAlsaStream(const std::string& device, const StreamSetup& setup, BufferDone done,
                   std::unique_ptr<Stream>& stream);

} // namespace vek::sound
