// The compiled-in content: the screen tree, the page table, the column texts, the font,
// the palette and the frame pieces. The issue compiler generates the definitions from issue/.
#pragma once

#include <cstdint>

enum class ScreenKind : uint8_t { Menu, Article };

// Screens are numbered by their place in ScreenTable: the menus M0 ... M10 first (0 ... 10),
// then the articles A1 ... A53 (11 ... 63).
inline constexpr uint8_t NO_SCREEN = 0xFF;
inline constexpr uint8_t MAX_ITEMS = 10;

// One column text: bytes from `offset` of block `block` up to its '$'.
struct TextRef {
  uint16_t block;
  uint32_t offset;
};

struct PageRecord {
  TextRef left;
  TextRef right;
};

struct ScreenEntry {
  ScreenKind kind;
  uint8_t number;  // the N of MN or AN
  uint16_t first_record;
  uint16_t page_count;
  uint16_t item_count;         // menus only
  uint8_t targets[MAX_ITEMS];  // menus only: screen opened by item k + 1, or NO_SCREEN
  uint8_t back;                // parent screen; NO_SCREEN for M0, whose way back is the exit
};

extern const uint16_t SCREEN_COUNT;
extern const ScreenEntry ScreenTable[];
extern const uint16_t PAGE_RECORD_COUNT;
extern const PageRecord PageTable[];

// Text blocks of at most 65,536 bytes; a TextRef's 16-bit walk stays inside its block.
extern const uint16_t TEXT_BLOCK_COUNT;
extern const uint8_t* const TextBlocks[];
extern const uint32_t TextBlockSizes[];

inline constexpr uint16_t GLYPH_BYTES = 52;  // 4 x 13
extern const uint8_t FontTable[256 * GLYPH_BYTES];
extern const uint8_t TargetPalette[768];  // 6-bit R, G, B per colour

extern const uint8_t FrameTopBar[320 * 9];
extern const uint8_t FrameBottomBar[320 * 9];
extern const uint8_t FrameLeftUpper[6 * 109];
extern const uint8_t FrameLeftMiddle[6 * 100];
extern const uint8_t FrameLeftLower[6 * 109];
extern const uint8_t FrameRightUpper[6 * 109];
extern const uint8_t FrameRightMiddle[6 * 100];
extern const uint8_t FrameRightLower[6 * 109];
extern const uint8_t IndicatorStrip[320 * 32];
