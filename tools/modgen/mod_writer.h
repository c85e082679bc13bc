// Writes a Song as a four-channel ProTracker module ("M.K.").
#pragma once

#include <cstdint>
#include <vector>

#include "song.h"

namespace modgen {

std::vector<uint8_t> WriteModule(const Song& song);

}  // namespace modgen
