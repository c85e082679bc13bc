// The host's per-frame cost (an unchained 360 x 480 frame and its DAC to RGBA, beside memcpy
// of the same output size and memcpy in the cache) and the cost of one virtual second of
// retrace waits. Prints each beside its yardstick at the end, in real time.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "host/core/frame_rgba.h"
#include "pc/emu/machine.h"
#include "pc/pc.h"

namespace {

constexpr int kWidth = 360;
constexpr int kHeight = 480;
constexpr uint16_t kStatus1 = 0x3DA;

// A machine in the tweaked mode, every pixel and colour set, bound to pc.h.
class TweakedMachine {
 public:
  TweakedMachine() : machine_(emu::MachineConfig{std::filesystem::temp_directory_path(), true}) {
    emu::Bind(&machine_);
    static constexpr uint8_t kPairs[17][2] = {
        {0x00, 0x6B}, {0x01, 0x59}, {0x02, 0x5A}, {0x03, 0x8E}, {0x04, 0x5E}, {0x05, 0x8A},
        {0x06, 0x0D}, {0x07, 0x3E}, {0x09, 0x40}, {0x10, 0xEA}, {0x11, 0xAC}, {0x12, 0xDF},
        {0x13, 0x2D}, {0x14, 0x00}, {0x15, 0xE7}, {0x16, 0x06}, {0x17, 0xE3}};
    pc::BiosSetMode(0x13);
    pc::Out16(0x3C4, 0x0604);
    pc::Out8(0x3C2, 0xE7);
    pc::Out8(0x3D4, 0x11);
    pc::Out8(0x3D5, pc::In8(0x3D5) & 0x7F);
    for (const auto& pair : kPairs) pc::Out16(0x3D4, uint16_t(pair[1] << 8 | pair[0]));
    for (int plane = 0; plane < 4; ++plane) {
      pc::Out16(0x3C4, uint16_t((1 << plane) << 8 | 0x02));
      for (int a = 0; a < 90 * kHeight; ++a) pc::VideoStore(uint16_t(a), uint8_t(a * 7 + plane));
    }
    pc::Out8(0x3C8, 0);
    for (int i = 0; i < 768; ++i) pc::Out8(0x3C9, uint8_t(i * 5));
  }
  ~TweakedMachine() { emu::Bind(nullptr); }
  emu::Machine& machine() { return machine_; }

 private:
  emu::Machine machine_;
};

// What a host does with each frame the machine hands over: the unchained frame's indices
// and its DAC to RGBA, by the fastest path this CPU runs.
void BM_UnchainedFrameToRgba(benchmark::State& state) {
  TweakedMachine pc_machine;
  const emu::Frame frame = pc_machine.machine().CurrentFrame();
  std::vector<uint32_t> rgba(size_t(kWidth) * kHeight);
  for (auto _ : state) {
    host::FrameToRgba(frame, rgba.data());
    benchmark::DoNotOptimize(rgba.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(rgba.size() * 4));
}
BENCHMARK(BM_UnchainedFrameToRgba)->Unit(benchmark::kMicrosecond);

// The same by the portable path, the one a CPU without AVX-512 VBMI takes.
void BM_UnchainedFrameToRgbaPortable(benchmark::State& state) {
  TweakedMachine pc_machine;
  const emu::Frame frame = pc_machine.machine().CurrentFrame();
  std::vector<uint32_t> rgba(size_t(kWidth) * kHeight);
  for (auto _ : state) {
    const host::RgbaPalette palette = host::MakeRgbaPalette(frame.dac);
    host::IndicesToRgbaBy(host::RgbaPath::Portable, frame.pixels, rgba.size(), palette,
                          rgba.data());
    benchmark::DoNotOptimize(rgba.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(rgba.size() * 4));
}
BENCHMARK(BM_UnchainedFrameToRgbaPortable)->Unit(benchmark::kMicrosecond);

// What the window does: a row at a time into a texture's pitch, then the upload reads the
// whole texture back (a memcpy stands for it). This is where streaming stores would cost.
void BM_RowsToRgbaThenUpload(benchmark::State& state) {
  TweakedMachine pc_machine;
  const emu::Frame frame = pc_machine.machine().CurrentFrame();
  std::vector<uint32_t> texture(size_t(kWidth) * kHeight);
  std::vector<uint32_t> uploaded(texture.size());
  for (auto _ : state) {
    const host::RgbaPalette palette = host::MakeRgbaPalette(frame.dac);
    for (int y = 0; y < kHeight; ++y) {
      host::IndicesToRgba(frame.pixels + size_t(y) * kWidth, kWidth, palette,
                          texture.data() + size_t(y) * kWidth);
    }
    std::memcpy(uploaded.data(), texture.data(), texture.size() * 4);
    benchmark::DoNotOptimize(uploaded.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(texture.size() * 4));
}
BENCHMARK(BM_RowsToRgbaThenUpload)->Unit(benchmark::kMicrosecond);

// The machine's share at each retrace (walking the planes as the CRTC says) and the
// conversion together.
void BM_ScanoutAndFrameToRgba(benchmark::State& state) {
  TweakedMachine pc_machine;
  std::vector<uint32_t> rgba(size_t(kWidth) * kHeight);
  for (auto _ : state) {
    const emu::Frame frame = pc_machine.machine().CurrentFrame();
    host::FrameToRgba(frame, rgba.data());
    benchmark::DoNotOptimize(rgba.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(rgba.size() * 4));
}
BENCHMARK(BM_ScanoutAndFrameToRgba)->Unit(benchmark::kMicrosecond);

// Yardsticks measured in the same run: memcpy of the conversion's output size (bigger than
// many caches, as the window's texture is), and of a buffer that stays in the cache.
constexpr size_t kCachedBytes = 64 * 1024;

void BM_MemcpyOfTheSameSize(benchmark::State& state) {
  std::vector<uint32_t> from(size_t(kWidth) * kHeight, 0x12345678u);
  std::vector<uint32_t> to(from.size());
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size() * 4);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(to.size() * 4));
}
BENCHMARK(BM_MemcpyOfTheSameSize)->Unit(benchmark::kMicrosecond);

void BM_MemcpyThatFitsTheCache(benchmark::State& state) {
  std::vector<uint8_t> from(kCachedBytes, 0x5A);
  std::vector<uint8_t> to(from.size());
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size());
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(to.size()));
}
BENCHMARK(BM_MemcpyThatFitsTheCache)->Unit(benchmark::kMicrosecond);

// One virtual second of a program that does nothing but wait for retraces, as its retrace
// waits are written, with a host that takes every frame. Counts the reads: the status
// changes twice on every shown line (its display bit), and each change costs the two reads
// of the value that an exact skip needs.
bool InRetrace(uint64_t& reads) {
  ++reads;
  return (pc::In8(kStatus1) & 0x08) != 0;
}

void BM_VirtualSecondOfPolling3DAh(benchmark::State& state) {
  TweakedMachine pc_machine;
  emu::Machine& machine = pc_machine.machine();
  uint64_t frames = 0;
  uint64_t reads = 0;
  machine.SetFrameHandler([&](const emu::Frame& frame) { frames += frame.height; });
  for (auto _ : state) {
    const uint64_t end_us = machine.NowUs() + 1000000;
    while (machine.NowUs() < end_us) {
      while (!InRetrace(reads)) {
      }
      while (InRetrace(reads)) {
      }
    }
  }
  benchmark::DoNotOptimize(frames);
  state.counters["reads"] = benchmark::Counter(double(reads), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_VirtualSecondOfPolling3DAh)->Unit(benchmark::kMillisecond);

// The yardstick for a read: a call the compiler cannot inline that does the least a skipped
// poll does (moves a clock, compares it with where the value may change, returns the value),
// with the polling's pattern of a change every other call.
struct LeastPoll {
  uint64_t now_us = 0;
  uint64_t until_us = 0;
  uint8_t value = 0;
};

[[gnu::noinline]] uint8_t LeastRead(LeastPoll& poll) {
  if (++poll.now_us >= poll.until_us) {
    poll.until_us = poll.now_us + 2;
    poll.value ^= 0x01;
  }
  return poll.value;
}

constexpr int kLeastReads = 100000;

void BM_LeastReads(benchmark::State& state) {
  LeastPoll poll;
  for (auto _ : state) {
    for (int i = 0; i < kLeastReads; ++i) benchmark::DoNotOptimize(LeastRead(poll));
  }
}
BENCHMARK(BM_LeastReads)->Unit(benchmark::kMicrosecond);

// Keeps each run's real and CPU time so the ratios can be printed after the table.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    // The median when the runs are repeated, otherwise the one run.
    for (const Run& run : runs) {
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (median || run.run_type == Run::RT_Iteration) {
        const double unit = benchmark::GetTimeUnitMultiplier(run.time_unit);
        real_us_[run.run_name.function_name] = run.GetAdjustedRealTime() * 1e6 / unit;
        cpu_us_[run.run_name.function_name] = run.GetAdjustedCPUTime() * 1e6 / unit;
        const auto reads = run.counters.find("reads");
        if (reads != run.counters.end()) reads_[run.run_name.function_name] = reads->second;
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  double Time(const std::string& name) const { return Find(real_us_, name); }
  double CpuTime(const std::string& name) const { return Find(cpu_us_, name); }
  double Reads(const std::string& name) const { return Find(reads_, name); }

 private:
  static double Find(const std::map<std::string, double>& times, const std::string& name) {
    auto it = times.find(name);
    return it == times.end() ? 0 : it->second;
  }
  std::map<std::string, double> real_us_;
  std::map<std::string, double> cpu_us_;
  std::map<std::string, double> reads_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // Real time, each beside its yardstick from the same run.
  const double convert = reporter.Time("BM_UnchainedFrameToRgba");
  const double copy = reporter.Time("BM_MemcpyOfTheSameSize");
  const double cached = reporter.Time("BM_MemcpyThatFitsTheCache");
  if (convert > 0 && copy > 0) {
    std::printf(
        "frame to RGBA (%s path): %.1f us of real time; memcpy of the same size %.1f us, "
        "ratio %.2f (limit 3, aim 2)\n",
        host::RgbaPathRuns(host::RgbaPath::Avx512Vbmi) ? "AVX-512 VBMI" : "portable", convert, copy,
        convert / copy);
    if (cached > 0) {
      const double frame_bytes = double(kWidth) * kHeight * 4;
      const double cached_us = cached * frame_bytes / double(kCachedBytes);
      std::printf("  memcpy in the cache, scaled to the frame's size: %.1f us, ratio %.2f\n",
                  cached_us, convert / cached_us);
    }
    const double with_scanout = reporter.Time("BM_ScanoutAndFrameToRgba");
    std::printf("  with the scanout from the planes: %.1f us, ratio %.2f\n", with_scanout,
                with_scanout / copy);
    const double portable = reporter.Time("BM_UnchainedFrameToRgbaPortable");
    if (portable > 0) {
      std::printf("  by the portable path: %.1f us, ratio %.2f\n", portable, portable / copy);
    }
  }
  const double poll = reporter.Time("BM_VirtualSecondOfPolling3DAh");
  if (poll > 0) {
    const double cpu = reporter.CpuTime("BM_VirtualSecondOfPolling3DAh");
    const double reads = reporter.Reads("BM_VirtualSecondOfPolling3DAh");
    std::printf(
        "one virtual second of polling 3DAh: %.2f ms of real time, %.2f ms CPU "
        "(aim 0.5), %.0f times real time\n",
        poll / 1000, cpu / 1000, 1e6 / poll);
    if (reads > 0) {
      const double read_ns = cpu * 1000 / reads;
      std::printf("  %.0f reads of the status, %.1f ns of CPU a read\n", reads, read_ns);
      const double least_ns = reporter.CpuTime("BM_LeastReads") * 1000 / kLeastReads;
      if (least_ns > 0) {
        std::printf("  a call doing the least a read does: %.1f ns, ratio %.2f\n", least_ns,
                    read_ns / least_ns);
      }
    }
  }
  benchmark::Shutdown();
  return 0;
}
