// modgen: turns the text score into a ProTracker module with synthesized instruments.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <fstream>

#include "mod_writer.h"
#include "score.h"

int main(int argc, char** argv) {
  CLI::App app{"Builds a four-channel ProTracker module from a text score."};
  std::string score_path, module_path;
  app.add_option("score", score_path, "the score (text)")->required();
  app.add_option("module", module_path, "the module to write (.mod)")->required();
  CLI11_PARSE(app, argc, argv);

  try {
    modgen::Song song = modgen::ReadScore(score_path);
    std::vector<uint8_t> module = modgen::WriteModule(song);
    std::ofstream out(module_path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(module.data()), std::streamsize(module.size()));
    out.close();
    if (!out) {
      std::fprintf(stderr, "modgen: %s: cannot be written\n", module_path.c_str());
      return 1;
    }
    long ms = static_cast<long>(song.DurationMs());
    std::printf("modgen: %s: %zu orders, %zu patterns, %zu instruments, %ld.%ld s, %zu bytes\n",
                module_path.c_str(), song.order.size(), song.patterns.size(),
                song.instruments.size(), ms / 1000, ms % 1000 / 100, module.size());
  } catch (const std::exception& error) {
    std::fprintf(stderr, "modgen: %s\n", error.what());
    return 1;
  }
  return 0;
}
