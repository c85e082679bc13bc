// The palette, the fades and the page lamps.
#pragma once

#include <cstdint>

inline constexpr uint16_t FADE_COLOR_COUNT = 96;
inline constexpr uint8_t INDICATOR_BASE = 0x90;
inline constexpr uint8_t INDICATOR_LAMPS = 20;

struct PaletteState {
  uint8_t work_palette[768] = {};  // WorkPalette: what the fades change and send
};
extern PaletteState palette;

void FadeOut();
void FadeIn();
void ShowPageIndicator(uint16_t count, uint16_t step);
