// The issue compiler's picture reader: any bytes as pictures/title.png, upper.png and lower.png
// against the issue's palette are read and checked, or refused naming the file (a PNG has no
// lines: its messages name the file, or a pixel).
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "issuec_fuzz_support.h"
#include "palette.h"
#include "pictures.h"

namespace {

namespace fs = std::filesystem;

const issuec::Palette& IssuePalette() {
  static const issuec::Palette palette = [] {
    issuec::Diagnostics diagnostics;
    issuec::SourceFile source;
    issuec::ReadSource(TARVOK_ISSUE_SOURCE_DIR "/palette.txt", source, diagnostics);
    issuec::Palette parsed = issuec::ParsePalette(source, diagnostics);
    if (!diagnostics.Ok()) {
      std::fprintf(stderr, "fuzz_issuec_png: the issue's palette does not compile\n");
      std::abort();
    }
    return parsed;
  }();
  return palette;
}

const fs::path& Directory() {
  static const fs::path directory = [] {
    fs::path made = fs::temp_directory_path() / ("tarvok-fuzz-png-" + std::to_string(::getpid()));
    fs::create_directories(made);
    return made;
  }();
  return directory;
}

void Write(const fs::path& path, const uint8_t* data, size_t size) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr || (size != 0 && std::fwrite(data, 1, size, file) != size)) std::abort();
  std::fclose(file);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const issuec::Palette& palette = IssuePalette();
  const fs::path& directory = Directory();
  for (const char* name : {"title.png", "upper.png", "lower.png"}) {
    Write(directory / name, data, size);
  }
  issuec::Diagnostics diagnostics;
  issuec::ReadPictures(directory.string(), palette, diagnostics);
  for (const std::string& message : diagnostics.Errors()) {
    const std::string dir = directory.string() + "/";
    const bool named = message.rfind(dir + "title.png: ", 0) == 0 ||
                       message.rfind(dir + "upper.png: ", 0) == 0 ||
                       message.rfind(dir + "lower.png: ", 0) == 0;
    if (!named) {
      std::fprintf(stderr, "fuzz_issuec_png: the message names no picture: %s\n", message.c_str());
      std::abort();
    }
  }
  return 0;
}
