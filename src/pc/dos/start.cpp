// The program's entry on the real PC, after start.S has set up the segments and the stack.
#include <cstdint>

#include "app/startup.h"
#include "pc/dos/services.h"
#include "pc/pc.h"

namespace {

// Unreal mode needs the CPU in real mode; a memory manager or Windows runs DOS in V86 mode.
constexpr char V86_MESSAGE[] =
    "TARVOK2 needs real mode: start DOS without EMM386, QEMM or Windows.\r\n$";
constexpr uint8_t EXIT_CODE = 1;

using Constructor = void (*)();

}  // namespace

extern "C" {
extern Constructor __init_array_start[];
extern Constructor __init_array_end[];

[[noreturn]] void DosStart() {
  // The far tables and buffers lie above 64 KiB of the image, beyond real-mode limits.
  if (EnterUnrealMode() == 0) {
    pc::DosPrint(V86_MESSAGE);
    pc::DosExit(EXIT_CODE);
  }
  for (Constructor* c = __init_array_start; c != __init_array_end; ++c) (*c)();
  // Every program variable has its value at load in the image: no LoadProgram() here.
  ProgramMain();
}
}
