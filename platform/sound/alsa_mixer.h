/*
 * Opens a device's volume controls for one direction, and sets `mixer` only on success.
 */
#pragma once

#include "platform/sound/mixer.h"
#include "platform/sound/stream.h"

#include <memory>
#include <string>

namespace vek::sound {

int openAlsaMixer(const std::string& device, Direction direction, std::unique_ptr<Mixer>& mixer);

} // namespace vek::sound
