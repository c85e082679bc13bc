// TARPLAY FILE: the card found, the module loaded and checked, the card playing silence with
// the handlers in place, then the module moved down over this code and the player resident.
#include <cstdint>

#include "pc/dos/player/blaster.h"
#include "pc/dos/player/loader/card.h"
#include "pc/dos/player/loader/dos.h"
#include "pc/dos/player/loader/line.h"
#include "pc/dos/player/loader/resident_copy.h"
#include "pc/dos/player/mod_format.h"
#include "pc/dos/player/resident/control.h"
#include "pc/dos/player/resident/hardware.h"
#include "pc/dos/player/resident/mixer.h"
#include "pc/dos/player/resident/sound_blaster.h"
#include "pc/dos/player/resident/tracker.h"
#include "pc/dos/player/resident/voice.h"
#include "pc/pc.h"

extern "C" {
extern char __resident_end[];  // the linker script's: what stays, and where the loader ends
extern char __image_end[];
}

namespace tarplay {
namespace {

constexpr uint8_t EXIT_FAILED = 1;
constexpr uint8_t EXIT_ALREADY_LOADED = 2;
constexpr uint16_t STANDARD_HANDLES = 5;  // input, output, error, aux, printer
constexpr uint16_t FIRST_BLOCKS = 2;
constexpr uint16_t FIRST_BLOCKS_WAIT_TICKS = 4;  // 165-220 ms; two blocks take 12 ms

uint8_t header_bytes[mod::HEADER_BYTES];
char blaster_text[128];
blaster::Settings settings;

[[noreturn]] void Fail(Line& line) {
  line.Write();
  Exit(EXIT_FAILED);
}

uint16_t Paragraphs(const char* address) {
  return static_cast<uint16_t>((reinterpret_cast<uintptr_t>(address) + 15) / 16);
}

uint32_t Handler(void (*handler)()) {
  return static_cast<uint32_t>(LoadSegment()) << 16 |
         static_cast<uint16_t>(reinterpret_cast<uintptr_t>(handler));
}

void FindCard() {
  Line line;
  line.Add("TARPLAY: ");
  if (!GetEnvironment("BLASTER", blaster_text, sizeof blaster_text)) {
    Fail(
        line.Add("no BLASTER variable: set it as the card's set-up does, such as "
                 "SET BLASTER=A220 I5 D1 H5 T6"));
  }
  const blaster::Error error = blaster::Parse(blaster_text, settings);
  if (error != blaster::Error::kNone) {
    Fail(line.Add("BLASTER=").Add(blaster_text).Add(": ").Add(blaster::Describe(error)));
  }
  switch (DetectCard(settings)) {
    case CardError::kNone:
      break;
    case CardError::kNoAnswer:
      Fail(line.Add("no Sound Blaster answers at port ")
               .Hex(settings.port)
               .Add(" (BLASTER=")
               .Add(blaster_text)
               .Add(")"));
    case CardError::kOldDsp:
      Fail(line.Add("the card at ")
               .Hex(settings.port)
               .Add(" has DSP ")
               .Digits(card.dsp_major)
               .Add(".")
               .Two(card.dsp_minor)
               .Add("; TARPLAY needs 2.00 or later (a Sound Blaster 2.0, Pro or 16)"));
  }
}

// Reads the module into memory above the loader; returns its paragraphs.
uint16_t LoadModule(const char* name, uint16_t at_segment) {
  Line line;
  line.Add("TARPLAY: ").Add(name).Add(": ");
  uint16_t handle = 0;
  if (!pc::DosOpen(name, 0, handle)) Fail(line.Add("cannot be opened (no such file?)"));
  uint32_t size = 0;
  uint16_t got = 0;
  if (!FileSize(handle, size) ||
      !pc::DosRead(handle, header_bytes, size < mod::HEADER_BYTES ? 0 : mod::HEADER_BYTES, got)) {
    Fail(line.Add("cannot be read"));
  }
  switch (mod::ReadHeader(header_bytes, size, module.header)) {
    case mod::HeaderError::kNone:
      break;
    case mod::HeaderError::kTooShort:
      Fail(line.Add("not a module: shorter than a module's header"));
    case mod::HeaderError::kNoSignature:
      Fail(line.Add("not a ProTracker module of 31 samples (no M.K. or xCHN signature)"));
    case mod::HeaderError::kTooManyChannels:
      Fail(line.Add("a module of ")
               .Digits(module.header.channels)
               .Add(" channels; TARPLAY plays up to ")
               .Digits(mod::MAX_CHANNELS));
    case mod::HeaderError::kNoOrders:
      Fail(line.Add("not an order list TARPLAY plays (1-128 orders of patterns 0-127)"));
    case mod::HeaderError::kPatternsCutShort:
      Fail(line.Add("cut short inside its patterns"));
  }
  const auto paragraphs = static_cast<uint16_t>((module.header.body_bytes + 15) / 16);
  uint16_t largest = 0;
  const auto needed = static_cast<uint16_t>(at_segment + paragraphs - PspSegment());
  if (!ResizeBlock(PspSegment(), needed, largest)) {
    line.Add("not enough memory to load it: ")
        .Number((needed * 16u + 1023) / 1024)
        .Add(" KiB needed, ")
        .Number(largest * 16u / 1024)
        .Add(" KiB free");
    Fail(line);
  }
  if (!pc::DosSeek(handle, mod::HEADER_BYTES) ||
      !ReadFar(handle, at_segment, module.header.body_bytes)) {
    Fail(line.Add("cannot be read"));
  }
  pc::DosClose(handle);
  return paragraphs;
}

// The effects the patterns use, as mod::EffectBit's bits.
uint32_t EffectsUsed(uint16_t segment) {
  const mod::Header& h = module.header;
  uint32_t used = 0;
  const uint32_t cells = h.pattern_bytes / mod::CELL_BYTES * h.patterns;
  for (uint32_t i = 0; i < cells; ++i) {
    const uint32_t at = i * mod::CELL_BYTES;
    uint8_t bytes[mod::CELL_BYTES];
    for (uint8_t b = 0; b < mod::CELL_BYTES; ++b) {
      bytes[b] = pc::Peek8(static_cast<uint16_t>(segment + (at >> 4)),
                           static_cast<uint16_t>((at & 15) + b));
    }
    used |= mod::EffectBit(mod::DecodeCell(bytes));
  }
  return used;
}

void FillControlBlock() {
  const uint16_t segment = LoadSegment();
  for (uint16_t i = 0; i < sizeof SIGNATURE; ++i) control_block.signature[i] = SIGNATURE[i];
  control_block.version = VERSION;
  control_block.entry_offset = static_cast<uint16_t>(reinterpret_cast<uintptr_t>(&CommandEntry));
  control_block.entry_segment = segment;
  control_block.psp_segment = PspSegment();
  control_block.multiplex_handler =
      static_cast<uint16_t>(reinterpret_cast<uintptr_t>(&MultiplexInterrupt));
  control_block.irq_handler = static_cast<uint16_t>(reinterpret_cast<uintptr_t>(&SbInterrupt));
  control_block.irq_vector = IrqVector(card.irq);
  handshake_pointer[0] = static_cast<uint16_t>(reinterpret_cast<uintptr_t>(&control_block));
  handshake_pointer[1] = segment;
}

void StartCard() {
  old_irq = GetVector(control_block.irq_vector);
  SetVector(control_block.irq_vector, Handler(&SbInterrupt));
  StartPlayback();
  const uint16_t since = BiosTicks();
  while (mixer.blocks_played < FIRST_BLOCKS &&
         static_cast<uint16_t>(BiosTicks() - since) < FIRST_BLOCKS_WAIT_TICKS) {
    WaitForInterrupt();
  }
  if (mixer.blocks_played >= FIRST_BLOCKS) return;
  StopPlayback();
  SetVector(control_block.irq_vector, old_irq);
  Line line;
  line.Add("TARPLAY: the ")
      .Add(CardName())
      .Add(" at ")
      .Hex(card.port)
      .Add(" plays nothing: no interrupt on IRQ ")
      .Digits(card.irq)
      .Add(" from DMA ")
      .Digits(card.dma)
      .Add("; check I and ")
      .Add(card.sixteen_bit ? "H" : "D")
      .Add(" in BLASTER=")
      .Add(blaster_text);
  Fail(line);
}

void Report(const char* name, uint32_t unplayed, uint16_t keep_paragraphs) {
  Line line;
  line.Add("TARPLAY: ").Add(name).Add(" (");
  if (module.header.title[0] != 0) line.Add("\"").Add(module.header.title).Add("\", ");
  line.Digits(module.header.channels)
      .Add(" channels) on the ")
      .Add(CardName())
      .Add(" at ")
      .Hex(card.port)
      .Add(", IRQ ")
      .Digits(card.irq)
      .Add(", DMA ")
      .Digits(card.dma)
      .Add(": ")
      .Number(output.rate_hz)
      .Add(card.sixteen_bit ? " Hz 16-bit mono; " : " Hz 8-bit mono; ")
      .Number((keep_paragraphs * 16u + 1023) / 1024)
      .Add(" KiB resident");
  if (unplayed != 0) {
    line.Add("; plays without");
    for (uint8_t bit = 0; bit < 32; ++bit) {
      if ((unplayed >> bit & 1) != 0) line.Add(" ").Add(mod::EffectName(bit));
    }
  }
  line.Write();
}

}  // namespace

void Install(const char* module_name) {
  ResidentCopy copy;
  if (FindResident(copy)) {
    Line line;
    if (IsTarplay(copy)) {
      line.Add("TARPLAY: already loaded (TARPLAY /U unloads it)").Write();
      Exit(EXIT_ALREADY_LOADED);
    }
    Fail(line.Add("TARPLAY: another music player answers on int 2Fh; TARPLAY is not loaded"));
  }
  FindCard();
  const auto load_segment = static_cast<uint16_t>(LoadSegment() + Paragraphs(__image_end));
  const uint16_t paragraphs = LoadModule(module_name, load_segment);
  const uint32_t unplayed = EffectsUsed(load_segment) & ~mod::PLAYED_EFFECTS;

  module.segment = static_cast<uint16_t>(LoadSegment() + Paragraphs(__resident_end));
  MakePeriodTable();
  ResetSong();
  FillControlBlock();
  StartCard();
  old_multiplex = GetVector(0x2F);
  SetVector(0x2F, Handler(&MultiplexInterrupt));

  const auto keep = static_cast<uint16_t>(module.segment + paragraphs - PspSegment());
  Report(module_name, unplayed, keep);
  // A resident program keeps its handles open: the standard ones are closed, so that a
  // redirected line reaches its file now and DOS keeps no file open for the player.
  for (uint16_t handle = 0; handle < STANDARD_HANDLES; ++handle) pc::DosClose(handle);
  FreeEnvironment();
  // The card plays silence meanwhile: the mixer touches the module only once asked to play.
  StayResident(load_segment, module.segment, paragraphs, keep);
}

}  // namespace tarplay
