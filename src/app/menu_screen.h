// The menu screen: a page of items with the highlight bar, driven by its ScreenTable entry.
#pragma once

#include <cstdint>

struct MenuState {
  uint16_t bar_x = 15;
  uint16_t bar_y = 231;
  uint16_t item_count = 9;
  uint16_t current_item = 1;
  uint16_t tracker_y = 248;
  uint16_t main_menu_draws = 0;
};
extern MenuState menu;
