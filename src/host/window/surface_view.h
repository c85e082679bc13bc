// The picture drawn straight into the window's own surface, for when SDL has no GPU to
// render with (a software renderer would scale and clear the whole window every frame, and
// send all of it to the display). Scaled by the nearest pixel, as the GPU path is; only the
// rows whose colours changed are drawn again, and only the columns that changed in them go to
// the display.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "host/core/screen_image.h"

namespace host {

class SurfaceView {
 public:
  explicit SurfaceView(SDL_Window* window) : window_(window) {}

  // Shows `image` in `view` of the window, black around it. `everything`: draw and send the
  // whole window (after a resize or when it was uncovered). False when the window has no
  // surface this can draw in.
  bool Show(const IndexedImage& image, const SDL_Rect& view, bool everything);

 private:
  struct Span {
    int first = -1, last = -1;  // image columns; first < 0: none
  };
  // The columns of row `y` whose colour differs from what the window shows.
  Span ChangedSpan(const IndexedImage& image, int y, const uint32_t (&palette)[256],
                   bool colours_changed) const;
  // The window columns that show image columns `span`.
  SDL_Rect WindowColumns(const Span& span, const SDL_Rect& view) const;

  SDL_Window* window_;
  IndexedImage drawn_;                // what the window shows
  uint32_t drawn_palette_[256] = {};  // its colours in the surface's format
  SDL_Rect drawn_view_{0, 0, 0, 0};
  int surface_width_ = 0, surface_height_ = 0;
  std::vector<int> source_x_;  // the image column of each window column of the view
  std::vector<uint32_t> row_;  // one image row, scaled to the view's width
  std::vector<SDL_Rect> bands_;
};

}  // namespace host
