#include "host/window/surface_view.h"

#include <algorithm>
#include <cstring>

#include "host/core/dac.h"

namespace host {
namespace {

// The image pixel under the centre of window pixel `i` of `span` window pixels.
int Nearest(int i, int image_size, int span) {
  return static_cast<int>((2 * int64_t{i} + 1) * image_size / (2 * int64_t{span}));
}

}  // namespace

SDL_Rect SurfaceView::WindowColumns(const Span& span, const SDL_Rect& view) const {
  // The nearest image column rises with the window column: the first window column showing
  // span.first, up to the last showing span.last.
  const auto first = std::lower_bound(source_x_.begin(), source_x_.end(), span.first);
  const auto end = std::upper_bound(first, source_x_.end(), span.last);
  const int x = static_cast<int>(first - source_x_.begin());
  return SDL_Rect{view.x + x, 0, static_cast<int>(end - first), 0};
}

SurfaceView::Span SurfaceView::ChangedSpan(const IndexedImage& image, int y,
                                           const uint32_t (&palette)[256],
                                           bool colours_changed) const {
  const size_t width = static_cast<size_t>(image.width);
  const uint8_t* row = &image.pixels[static_cast<size_t>(y) * width];
  const uint8_t* old = &drawn_.pixels[static_cast<size_t>(y) * width];
  Span span;
  if (!colours_changed && std::memcmp(row, old, width) == 0) return span;
  // By the colour shown, not the index: what the program draws under a black palette (between
  // a fade out and a fade in) changes nothing on the window yet.
  const auto differs = [&](size_t x) { return palette[row[x]] != drawn_palette_[old[x]]; };
  size_t first = 0;
  while (first < width && !differs(first)) ++first;
  if (first == width) return span;
  size_t last = width - 1;
  while (!differs(last)) --last;
  span.first = static_cast<int>(first);
  span.last = static_cast<int>(last);
  return span;
}

bool SurfaceView::Show(const IndexedImage& image, const SDL_Rect& view, bool everything) {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr || surface->format->BytesPerPixel != 4) return false;
  const bool whole = everything || surface->w != surface_width_ || surface->h != surface_height_ ||
                     std::memcmp(&view, &drawn_view_, sizeof view) != 0 ||
                     image.width != drawn_.width || image.height != drawn_.height;
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
  if (whole) {
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    source_x_.resize(static_cast<size_t>(view.w));
    for (int i = 0; i < view.w; ++i)
      source_x_[static_cast<size_t>(i)] = Nearest(i, image.width, view.w);
    row_.resize(static_cast<size_t>(view.w));
  }
  uint32_t palette[256] = {};
  if (!image.dac.empty()) {
    for (int i = 0; i < 256; ++i) {
      const uint8_t* rgb = &image.dac[static_cast<size_t>(i) * 3];
      palette[i] =
          SDL_MapRGB(surface->format, DacTo8Bit(rgb[0]), DacTo8Bit(rgb[1]), DacTo8Bit(rgb[2]));
    }
  }
  const bool colours_changed = std::memcmp(palette, drawn_palette_, sizeof palette) != 0;
  bands_.clear();
  auto* pixels = static_cast<uint8_t*>(surface->pixels);
  int source_y = -1;
  bool drawing = false;
  SDL_Rect columns{view.x, 0, view.w, 0};  // the window columns of the row's changed pixels
  for (int dy = 0; dy < view.h && !image.pixels.empty(); ++dy) {
    const int y = Nearest(dy, image.height, view.h);
    if (y != source_y) {
      source_y = y;
      const Span span =
          whole ? Span{0, image.width - 1} : ChangedSpan(image, y, palette, colours_changed);
      drawing = span.first >= 0;
      if (drawing) {
        columns = WindowColumns(span, view);
        const uint8_t* row =
            &image.pixels[static_cast<size_t>(y) * static_cast<size_t>(image.width)];
        for (size_t i = 0; i < row_.size(); ++i) row_[i] = palette[row[source_x_[i]]];
      }
    }
    if (!drawing) continue;
    std::memcpy(pixels + static_cast<size_t>(view.y + dy) * static_cast<size_t>(surface->pitch) +
                    static_cast<size_t>(view.x) * 4,
                row_.data(), row_.size() * 4);
    if (!bands_.empty() && bands_.back().y + bands_.back().h == view.y + dy) {
      SDL_Rect& band = bands_.back();
      const int right = std::max(band.x + band.w, columns.x + columns.w);
      band.x = std::min(band.x, columns.x);
      band.w = right - band.x;
      ++band.h;
    } else {
      bands_.push_back({columns.x, view.y + dy, columns.w, 1});
    }
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  if (whole) {
    SDL_UpdateWindowSurface(window_);
  } else if (!bands_.empty()) {
    SDL_UpdateWindowSurfaceRects(window_, bands_.data(), static_cast<int>(bands_.size()));
  }
  drawn_ = image;
  std::memcpy(drawn_palette_, palette, sizeof palette);
  drawn_view_ = view;
  surface_width_ = surface->w;
  surface_height_ = surface->h;
  return true;
}

}  // namespace host
