#include "pc/emu/machine.h"

#include <algorithm>

#define TARVOK_EMU_INSIDE
#include "pc/emu/machine_inside.h"

namespace emu {
namespace {

// Sets a flag for the lifetime of a scope, also when a frame handler throws.
class FlagScope {
 public:
  explicit FlagScope(bool& flag) : flag_(flag) { flag_ = true; }
  ~FlagScope() { flag_ = false; }
  FlagScope(const FlagScope&) = delete;
  FlagScope& operator=(const FlagScope&) = delete;

 private:
  bool& flag_;
};

}  // namespace

// Power-on: the state DOS leaves a PC in, BIOS text mode 03h at time 0.
Machine::Impl::Impl(const MachineConfig& machine_config)
    : config(machine_config), files(machine_config.dos_directory) {
  mixer.SetTaken(config.sound);
  bios_video.SetMode(BiosVideo::kTextMode, vga, 0);
  ShowCommandLine();
  Schedule();
}

// The command the reader typed, as DOS left it on the screen before starting the program.
void Machine::Impl::ShowCommandLine() {
  if (config.command.empty()) return;
  const std::string line = "C:\\>" + config.command;
  for (size_t i = 0; i < line.size() && i < size_t{TextMemory::kColumns}; ++i) {
    const uint16_t attribute = vga.text.Cell(int(i), 0) & 0xFF00;
    vga.text.SetCell(int(i), 0, static_cast<uint16_t>(attribute | static_cast<uint8_t>(line[i])));
  }
  vga.text.SetCursor(0, 1);
  BiosTeletype::PlaceCursor(vga.text, vga.crtc);
}

uint8_t Machine::Impl::PortReadOther(uint16_t port) {
  EndPoll();
  Charge(VirtualClock::kPortAccessUs);
  return ReadOtherPort(port);
}

uint8_t Machine::Impl::ReadOtherPort(uint16_t port) {
  if (port == kKeyboardDataPort) return keyboard.ReadData();
  uint8_t value = 0xFF;
  if (vga.Read(port, clock.now_us(), value)) return value;
  ++unhandled_ports;
  return 0xFF;
}

void Machine::Impl::Schedule() {
  status_until_us = 0;  // an event may now come sooner
  clock.SetNextEvent(std::min(vga.beam.next_retrace_us(), keyboard.NextEventUs()));
}

void Machine::Impl::RunDueEvents() {
  if (in_events) return;
  FlagScope running(in_events);
  for (;;) {
    const uint64_t retrace_us = vga.beam.next_retrace_us();
    const uint64_t key_us = keyboard.NextEventUs();
    const uint64_t next_us = std::min(retrace_us, key_us);
    clock.SetNextEvent(next_us);
    if (next_us > clock.now_us()) return;
    if (key_us <= retrace_us) {
      keyboard.Advance(key_us);
      NoteBeeps(key_us);
      continue;
    }
    // Schedule the next retrace before the host sees this one, so a handler that throws
    // leaves the machine consistent.
    vga.beam.PassRetrace();
    ++frames;
    mixer.RenderUpTo(retrace_us);
    if (frame_handler) frame_handler(MakeFrame(frames, retrace_us));
  }
}

void Machine::Impl::AdvanceTo(uint64_t time_us) {
  if (in_events) {  // from inside a frame handler: the running loop picks the events up
    clock.AdvanceTo(time_us);
    return;
  }
  for (;;) {
    Schedule();
    const uint64_t next_us = clock.next_event_us();
    if (next_us > time_us) break;
    clock.AdvanceTo(next_us);
    RunDueEvents();
  }
  clock.AdvanceTo(time_us);
}

void Machine::Impl::WaitForEvent() {
  Schedule();
  const uint64_t next_us = clock.next_event_us();
  const bool input_possible = frame_handler || keyboard.NextEventUs() != VirtualClock::kNever;
  if (next_us == VirtualClock::kNever || !input_possible) throw RunStopped{};
  AdvanceTo(next_us);
}

void Machine::Impl::NoteBeeps(uint64_t time_us) {
  const uint64_t beeps = bios_keyboard.beeps();
  if (beeps == beeps_seen) return;
  beeps_seen = beeps;
  mixer.Beep(time_us);
}

Frame Machine::Impl::MakeFrame(uint64_t number, uint64_t time_us) {
  Frame frame;
  frame.number = number;
  frame.time_us = time_us;
  frame.dac = vga.dac.Visible();
  if (!vga.graphics()) {
    frame.kind = Frame::Kind::Text;
    frame.cells = vga.text.cells();
    if (vga.scanout.BuildText(vga.crtc, vga.seq.dots_per_char(), vga.text, number)) {
      frame.width = static_cast<uint16_t>(vga.scanout.width());
      frame.height = static_cast<uint16_t>(vga.scanout.height());
      frame.pixels = vga.scanout.pixels();
    }
    return frame;
  }
  frame.kind = Frame::Kind::Graphics;
  if (vga.scanout.Build(vga.crtc, vga.memory)) {
    frame.width = static_cast<uint16_t>(vga.scanout.width());
    frame.height = static_cast<uint16_t>(vga.scanout.height());
    frame.pixels = vga.scanout.pixels();
  }
  return frame;
}

Machine::Impl& Inside(Machine& machine) { return *machine.impl_; }

Machine::Machine(const MachineConfig& config) : impl_(std::make_unique<Impl>(config)) {}
Machine::~Machine() = default;

void Machine::SetFrameHandler(std::function<void(const Frame&)> handler) {
  impl_->frame_handler = std::move(handler);
}

void Machine::KeyDown(uint8_t make_code, bool extended) {
  impl_->keyboard.KeyDown(make_code, extended, impl_->clock.now_us());
  impl_->NoteBeeps(impl_->clock.now_us());
  impl_->Schedule();
}

void Machine::KeyUp(uint8_t make_code, bool extended) {
  impl_->keyboard.KeyUp(make_code, extended, impl_->clock.now_us());
  impl_->NoteBeeps(impl_->clock.now_us());
  impl_->Schedule();
}

void Machine::MouseMotion(int dx_mickeys, int dy_mickeys) {
  impl_->mouse.Motion(dx_mickeys, dy_mickeys);
}
void Machine::MouseButton(int button, bool down) { impl_->mouse.Button(button, down); }

uint64_t Machine::NowUs() const { return impl_->clock.now_us(); }
uint64_t Machine::FrameCount() const { return impl_->frames; }
Frame Machine::CurrentFrame() const {
  return impl_->MakeFrame(impl_->frames, impl_->clock.now_us());
}
std::string Machine::TextScreen() const { return impl_->vga.text.Text(); }
uint64_t Machine::UnhandledPortAccesses() const { return impl_->unhandled_ports; }
uint64_t Machine::ScreenChanges() const { return impl_->vga.changes(); }

void Machine::WaitUntil(uint64_t time_us) { impl_->AdvanceTo(time_us); }
ConventionalMemory& Machine::memory() { return impl_->memory; }
Multiplex& Machine::multiplex() { return impl_->multiplex; }

void Machine::SetSoundSource(SoundSource* source) {
  impl_->mixer.RenderUpTo(impl_->clock.now_us());  // what came before was the old source's
  impl_->mixer.SetSource(source);
}

size_t Machine::TakeAudio(int16_t* stereo, size_t max_frames) {
  impl_->mixer.RenderUpTo(impl_->clock.now_us());
  return impl_->mixer.Take(stereo, max_frames);
}

uint64_t Machine::KeyboardBeeps() const { return impl_->bios_keyboard.beeps(); }

void Machine::SetConsoleOutput(std::function<void(const char* bytes, size_t size)> output) {
  impl_->teletype.SetConsoleOutput(std::move(output));
}

int Machine::MouseX() const { return impl_->mouse.x(); }
int Machine::MouseY() const { return impl_->mouse.y(); }
uint64_t Machine::MousePositionsSet() const { return impl_->mouse.positions_set(); }
uint8_t Machine::VideoMode() const { return impl_->bios_video.mode(); }

}  // namespace emu
