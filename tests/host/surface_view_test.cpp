// The window's own drawing on SDL's offscreen video driver: after any run of pictures and
// palettes, the window's surface shows the last picture exactly, though only what changed on
// the window was drawn again.
#include "host/window/surface_view.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "host/core/dac.h"
#include "host/core/screen_image.h"

namespace host {
namespace {

constexpr int kWidth = 36, kHeight = 48;  // a small picture, scaled 2 x 2 into the view
const SDL_Rect kView{8, 4, 2 * kWidth, 2 * kHeight};

class SurfaceViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    // No EGL library: the surface needs none, and Mesa's keeps memory past its unloading.
    SDL_setenv("SDL_VIDEO_EGL_DRIVER", "no-egl", 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    window_ = SDL_CreateWindow("surface view test", 0, 0, kView.x + kView.w + 8,
                               kView.y + kView.h + 4, 0);
    ASSERT_NE(window_, nullptr) << SDL_GetError();
  }
  void TearDown() override {
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    SDL_Quit();
  }

  // Every pixel of the view against `image`, scaled 2 x 2; the border black.
  void ExpectShown(const IndexedImage& image, const char* when) {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    ASSERT_NE(surface, nullptr);
    int wrong = 0;
    for (int y = 0; y < surface->h; ++y) {
      for (int x = 0; x < surface->w; ++x) {
        const auto* row = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch;
        const uint32_t got = reinterpret_cast<const uint32_t*>(row)[x];
        uint8_t r = 0, g = 0, b = 0;
        if (x >= kView.x && x < kView.x + kView.w && y >= kView.y && y < kView.y + kView.h) {
          const int index =
              image.pixels[static_cast<size_t>((y - kView.y) / 2 * kWidth + (x - kView.x) / 2)];
          r = DacTo8Bit(image.dac[index * 3]);
          g = DacTo8Bit(image.dac[index * 3 + 1]);
          b = DacTo8Bit(image.dac[index * 3 + 2]);
        }
        if (got != SDL_MapRGB(surface->format, r, g, b)) ++wrong;
      }
    }
    EXPECT_EQ(wrong, 0) << when;
  }

  SDL_Window* window_ = nullptr;
};

IndexedImage Picture(uint8_t seed) {
  IndexedImage image;
  image.width = kWidth;
  image.height = kHeight;
  image.pixels.resize(kWidth * kHeight);
  for (size_t i = 0; i < image.pixels.size(); ++i) {
    image.pixels[i] = static_cast<uint8_t>((i * 7 + seed * 13 + i / kWidth * seed) % 256);
  }
  image.dac.resize(768);
  for (size_t i = 0; i < 768; ++i) image.dac[i] = static_cast<uint8_t>((i * 5 + seed) % 64);
  return image;
}

IndexedImage Faded(IndexedImage image, int level) {  // level 0 (black) to 64 (as it is)
  for (uint8_t& c : image.dac) c = static_cast<uint8_t>(c * level / 64);
  return image;
}

TEST_F(SurfaceViewTest, GivenPicturesFadesAndSmallChangesThenTheWindowShowsTheLastExactly) {
  SurfaceView view(window_);
  const IndexedImage first = Picture(1);
  ASSERT_TRUE(view.Show(first, kView, true));
  ExpectShown(first, "the first picture");
  // Fade out, the next picture drawn while all is black, fade in: what was drawn under the
  // black palette must reach the window when the colours come back.
  for (int level = 48; level >= 0; level -= 16) {
    view.Show(Faded(first, level), kView, false);
    ExpectShown(Faded(first, level), "fading out");
  }
  const IndexedImage second = Picture(2);
  view.Show(Faded(second, 0), kView, false);
  ExpectShown(Faded(second, 0), "the second picture under black");
  for (int level = 16; level <= 64; level += 16) {
    view.Show(Faded(second, level), kView, false);
    ExpectShown(Faded(second, level), "fading in");
  }
  // A few pixels in the middle of some rows, then one colour changed.
  IndexedImage changed = second;
  changed.pixels[5 * kWidth + 17] ^= 0x55;
  changed.pixels[30 * kWidth + 2] ^= 0x0F;
  changed.pixels[31 * kWidth + 33] ^= 0xF0;
  view.Show(changed, kView, false);
  ExpectShown(changed, "a few pixels changed");
  changed.dac[changed.pixels[40 * kWidth + 20] * 3] ^= 0x20;
  view.Show(changed, kView, false);
  ExpectShown(changed, "one colour changed");
}

}  // namespace
}  // namespace host
