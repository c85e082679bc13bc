// FIRST STEP, replaced by the full menu screen: the menu's drawing (its entry from the redraw
// point on, without the highlight bar) and a loop that only knows Esc, so that start-up can be
// seen and tested end to end. The full screen brings the bar, the mouse and the other keys.
#include "app/menu_screen.h"

#include <cstdint>

#include "app/highlight_bar.h"
#include "app/screens.h"
#include "app/startup.h"
#include "content/content.h"
#include "input/keyboard.h"
#include "input/mouse.h"
#include "text/column.h"
#include "video/backgrounds.h"
#include "video/palette.h"
#include "video/retrace.h"

MenuState menu;
// Owned by the mouse and the highlight bar, which come with the full screens; defined here
// until then so that the program links.
MouseState mouse;
BarState bar;

uint8_t MenuScreen(uint8_t id) {
  const ScreenEntry& entry = ScreenTable[id];
  page.page_step = 0;
  // Redraw point. The main menu's first draw starts on the black DAC of start-up: no fade-out.
  if (id == M0) {
    if (menu.main_menu_draws != 0) {
      FadeOut();
    }
    ++menu.main_menu_draws;
  } else {
    FadeOut();
  }
  DrawBackgrounds();
  const PageRecord& record = PageTable[entry.first_record + page.page_step / 4];
  DrawLeftColumn(record.left);
  DrawRightColumn(record.right);
  FadeIn();

  for (;;) {
    FlushKeyboard();
    // Two frames, as the mouse poll will take.
    WaitFullRetrace();
    WaitFullRetrace();
    ++screen.loop_passes;
    if (ReadScancode() == SCAN_ESC) {
      TakeKey();
      if (id == M0) {
        ExitCheck();
        return M0;
      }
      return entry.back;
    }
  }
}
