// tarvok_random_reader: the random reader for long runs.
//   tarvok_random_reader [--seed S] [--frames N] [--dir DIR] [--music FILE]
// Prints the figures; exit status 0 when every check held, 1 with the first broken one.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "pc/emu/resident_player.h"
#include "random_reader.h"

int main(int argc, char** argv) {
  reliability::ReaderConfig config;
  config.directory = TARVOK_DATA_DIR;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--seed") == 0) {
      config.seed = std::strtoull(argv[i + 1], nullptr, 10);
    } else if (std::strcmp(argv[i], "--frames") == 0) {
      config.frames = std::strtoull(argv[i + 1], nullptr, 10);
    } else if (std::strcmp(argv[i], "--dir") == 0) {
      config.directory = argv[i + 1];
    } else if (std::strcmp(argv[i], "--music") == 0) {
      config.music = argv[i + 1];
    } else {
      std::fprintf(stderr, "usage: %s [--seed S] [--frames N] [--dir DIR] [--music FILE]\n",
                   argv[0]);
      return 2;
    }
  }
  reliability::ReaderReport report;
  try {
    report = reliability::RunRandomReader(config);
  } catch (const emu::ModuleError& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 2;
  }
  std::printf("seed=%llu %s\n", static_cast<unsigned long long>(config.seed),
              report.Summary().c_str());
  if (!report.ok()) {
    std::printf("FAILED at frame %llu: %s\n  %s\n",
                static_cast<unsigned long long>(report.failure_frame), report.failure.c_str(),
                report.failure_state.c_str());
    return 1;
  }
  return 0;
}
