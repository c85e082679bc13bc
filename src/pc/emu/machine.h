// One emulated PC: a 386 with VGA, keyboard, mouse driver, DOS on a host directory, resident
// programs, and a virtual clock. Hosts own one, feed it input and take its frames and sound;
// the program reaches it only through pc/pc.h once it is bound.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "pc/emu/sound_source.h"
#include "pc/pc.h"

namespace emu {

class ConventionalMemory;
class Multiplex;

struct MachineConfig {
  std::filesystem::path dos_directory;  // the DOS current directory
  bool mouse_driver = true;             // false: int 33h answers nothing
  // Once the program has read one value of input status 1 twice in a row with nothing
  // between, its next read jumps to the last microsecond before the status or anything else
  // could change, and so sees what step-by-step polling would have seen there. false steps
  // every read (tests compare the two).
  bool fast_status_polls = true;
  // false: no host takes the sound, so none is made; the resident player's ticks still run.
  bool sound = true;
  // What the reader typed at the DOS prompt to start the program: the text screen starts
  // with the prompt and this command, the cursor on the line below. Empty: a blank screen.
  std::string command = "TARVOK2";

  bool operator==(const MachineConfig&) const = default;
};

// What the screen shows when the beam enters vertical retrace.
struct Frame {
  enum class Kind : uint8_t { Text, Graphics };
  uint64_t number = 0;   // frames handed out since power-on, from 1
  uint64_t time_us = 0;  // virtual time of the retrace start
  Kind kind = Kind::Text;
  uint16_t width = 0;   // visible pixels: 360 x 480 in the tweaked mode, 720 x 400 in text
  uint16_t height = 0;  // mode (80 x 25 characters of 9 x 16 dots)
  const uint8_t* pixels = nullptr;  // width x height palette indices, row-major
  const uint16_t* cells = nullptr;  // text: 80 x 25 words, character low byte, attribute high
  const uint8_t* dac = nullptr;     // 256 x 3 six-bit components as the DAC holds them now,
                                    // seen through the DAC's pixel mask
};

// DOS terminate unwinds the program's stack to the host with this; nothing else catches it.
struct ProgramExit {
  int code;
};
// A host that ends a run early (script done, window closed) unwinds the program with this.
struct RunStopped {};

class Machine {
 public:
  explicit Machine(const MachineConfig& config);
  ~Machine();
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  // Puts this machine back to power-on as `fresh` is: a machine of the same config that has
  // run nothing and been given no key, whose frame handler and console output it takes too.
  // Files left open are closed. Its memory is copied into this machine's own, so a bench that
  // starts thousands of runs makes one machine, not one a run. Not while a program runs on
  // it; throws std::invalid_argument for a `fresh` that is not.
  void Restart(const Machine& fresh);

  // Called at the start of every vertical retrace, from inside the program's port access or a
  // blocking service. The handler may feed input, or throw RunStopped to end the run.
  void SetFrameHandler(std::function<void(const Frame&)> handler);

  // Input. Scancodes are set 1 make codes; `extended` sends the E0h prefix first.
  void KeyDown(uint8_t make_code, bool extended);
  void KeyUp(uint8_t make_code, bool extended);
  void MouseMotion(int dx_mickeys, int dy_mickeys);
  void MouseButton(int button, bool down);  // 0 left, 1 right

  uint64_t NowUs() const;
  uint64_t FrameCount() const;
  Frame CurrentFrame() const;      // what the screen shows at this moment
  std::string TextScreen() const;  // the 80 x 25 text screen, trailing blanks trimmed
  uint64_t UnhandledPortAccesses() const;
  // Goes up with every write to what the screen may show; the same count, the same frame.
  uint64_t ScreenChanges() const;

  // Advances virtual time to `time_us`, handing over the frames of the retraces on the way
  // (a blocking wait, as the resident player's wait command needs). Earlier times do nothing.
  void WaitUntil(uint64_t time_us);

  // Resident programs: their control blocks and far entries, and the int 2Fh chain.
  ConventionalMemory& memory();
  Multiplex& multiplex();

  // Sound. The source (not owned; nullptr for none) is mixed with the BIOS beep at
  // SoundSource::kRateHz. TakeAudio hands out up to max_frames stereo frames of what has been
  // made up to the present virtual time, oldest first, and returns how many.
  void SetSoundSource(SoundSource* source);
  size_t TakeAudio(int16_t* stereo, size_t max_frames);
  uint64_t KeyboardBeeps() const;  // keys the BIOS refused with a beep (buffer full)

  // What DOS and the BIOS print (DOS 09h) besides the text screen; stdout unless set,
  // nullptr for nothing.
  void SetConsoleOutput(std::function<void(const char* bytes, size_t size)> output);

  // The mouse driver's pointer and how often the program has set it (int 33h function 4).
  int MouseX() const;
  int MouseY() const;
  uint64_t MousePositionsSet() const;

  // The BIOS video mode: 03h or 13h (the tweaked mode is still 13h to the BIOS).
  uint8_t VideoMode() const;

  struct Impl;  // machine_inside.h

 private:
  friend Impl& Inside(Machine& machine);
  std::unique_ptr<Impl> impl_;
};

// Points pc.h at this machine (nullptr: none). One machine is bound at a time.
void Bind(Machine* machine);

// Resets the program's variables, runs it on the bound machine until it ends or the host stops
// it, and returns its exit code, or -1 when it was stopped.
int RunProgram(Machine& machine, void (*load)(), void (*main)());

}  // namespace emu
