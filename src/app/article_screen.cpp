// FIRST STEP, replaced by the full article screen: one page drawn with its fades and lamps, and
// a loop that only knows Esc. The full screen brings page turns and the mouse.
#include <cstdint>

#include "app/screens.h"
#include "content/content.h"
#include "input/keyboard.h"
#include "text/column.h"
#include "video/backgrounds.h"
#include "video/palette.h"
#include "video/retrace.h"

uint8_t ArticleScreen(uint8_t id) {
  const ScreenEntry& entry = ScreenTable[id];
  FadeOut();
  DrawBackgrounds();
  const PageRecord& record = PageTable[entry.first_record + page.page_step / 4];
  DrawLeftColumn(record.left);
  DrawRightColumn(record.right);
  FadeIn();
  ShowPageIndicator(static_cast<uint16_t>(2 * (entry.page_count - 1)), page.page_step);

  for (;;) {
    WaitFullRetrace();
    WaitFullRetrace();
    ++screen.loop_passes;
    if (ReadScancode() == SCAN_ESC) {
      TakeKey();
      return entry.back;
    }
  }
}
