// Reads a text score into a Song. Errors name the file and line.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

#include "song.h"

namespace modgen {

struct ScoreError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

Song ParseScore(const std::string& text, const std::string& file_name);
Song ReadScore(const std::filesystem::path& path);

}  // namespace modgen
