// SCRDUMP.EXE, a helper of the DOSBox tests: writes what the 80 x 25 text screen shows to
// SCREEN.TXT in the current directory, in the form of the headless runner's `text` command
// (rows joined by newlines, trailing blanks and trailing empty rows trimmed, NUL as a blank),
// then a last line "mode=MM" with the BIOS video mode. Run right after the program has ended.
#include <cstdint>

#include "app/startup.h"
#include "pc/dos/services.h"
#include "pc/pc.h"

namespace {

constexpr uint16_t TEXT_SEGMENT = 0xB800;
constexpr uint16_t BIOS_DATA_SEGMENT = 0x0040;
constexpr uint16_t BIOS_VIDEO_MODE = 0x0049;
constexpr int COLUMNS = 80;
constexpr int ROWS = 25;
constexpr char FILE_NAME[] = "SCREEN.TXT";

char text[COLUMNS * ROWS + ROWS + 16];

uint16_t Append(uint16_t length, char c) {
  text[length] = c;
  return static_cast<uint16_t>(length + 1);
}

}  // namespace

void ProgramMain() {
  uint16_t length = 0;
  uint16_t kept = 0;  // the text up to the end of the last row that is not blank
  for (int row = 0; row < ROWS; ++row) {
    if (row > 0) length = Append(length, '\n');
    const uint16_t row_start = length;
    uint16_t row_end = length;
    for (int column = 0; column < COLUMNS; ++column) {
      const auto cell = static_cast<uint16_t>((row * COLUMNS + column) * 2);
      char c = static_cast<char>(pc::Peek8(TEXT_SEGMENT, cell));
      if (c == 0) c = ' ';
      length = Append(length, c);
      if (c != ' ') row_end = length;
    }
    length = row_end;
    if (row_end > row_start) kept = length;
  }
  length = kept;
  const uint8_t mode = pc::Peek8(BIOS_DATA_SEGMENT, BIOS_VIDEO_MODE);
  length = Append(length, '\n');
  const char* prefix = "mode=";
  for (const char* p = prefix; *p != 0; ++p) length = Append(length, *p);
  length = Append(length, "0123456789ABCDEF"[mode >> 4]);
  length = Append(length, "0123456789ABCDEF"[mode & 15]);
  length = Append(length, '\n');

  const dos::FarAddress name = dos::FarAddressOf(FILE_NAME);
  dos::ServiceRegs regs;
  regs.ax = 0x3C00;  // create, normal attributes
  regs.dx = name.offset;
  regs.ds = name.segment;
  CallInterrupt(0x21, &regs);
  uint8_t code = 2;
  if ((regs.flags & dos::CARRY_FLAG) == 0) {
    const uint16_t handle = regs.ax;
    const dos::FarAddress data = dos::FarAddressOf(text);
    regs = dos::ServiceRegs{};
    regs.ax = 0x4000;
    regs.bx = handle;
    regs.cx = length;
    regs.dx = data.offset;
    regs.ds = data.segment;
    CallInterrupt(0x21, &regs);
    code = (regs.flags & dos::CARRY_FLAG) == 0 && regs.ax == length ? 0 : 2;
    pc::DosClose(handle);
  }
  pc::DosExit(code);
}
