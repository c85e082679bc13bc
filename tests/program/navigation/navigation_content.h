// The navigation tests' content: a small tree shaped like the issue's. M0 has seven items on
// every other line (2, 4 and 6 blank, with no target); M1 has ten items, the most a menu
// holds; M2 three. The articles have 4, 1, 20 and 2 pages, each page's right column being the
// next page's left column.
#pragma once

#include <cstdint>

inline constexpr uint8_t NAV_M0 = 0;
inline constexpr uint8_t NAV_M1 = 1;
inline constexpr uint8_t NAV_M2 = 2;
inline constexpr uint8_t NAV_A1 = 3;  // 4 pages, opened by M1 item 1 (and items 4-10)
inline constexpr uint8_t NAV_A2 = 4;  // 1 page, M1 item 2
inline constexpr uint8_t NAV_A3 = 5;  // 20 pages, M1 item 3
inline constexpr uint8_t NAV_A4 = 6;  // 2 pages, M2 item 1; back is M2

// Article texts 0-20 as the tables use them: page p of A1 or A3 shows texts p and p + 1.
const uint8_t* NavArticleText(int n);
