#include "host/png_writer.h"

#include <gtest/gtest.h>
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace host {
namespace {

// What a PNG file holds, read with libpng's full decoder so the palette is seen as stored.
struct DecodedPng {
  bool ok = false;
  png_uint_32 width = 0, height = 0;
  int bit_depth = 0, color_type = 0;
  std::vector<png_color> palette;
  std::vector<uint8_t> rows;  // width x channels bytes per row
};

// Plain C-style code between setjmp and the longjmp libpng may take.
void Decode(const char* path, DecodedPng& out) {
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) return;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_bytep* row_pointers = nullptr;
  if (setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, file);
    png_read_info(png, info);
    int interlace = 0, compression = 0, filter = 0;
    png_get_IHDR(png, info, &out.width, &out.height, &out.bit_depth, &out.color_type,
                 &interlace, &compression, &filter);
    png_colorp colors = nullptr;
    int count = 0;
    if (png_get_PLTE(png, info, &colors, &count) != 0) out.palette.assign(colors, colors + count);
    const size_t row_bytes = png_get_rowbytes(png, info);
    out.rows.resize(row_bytes * out.height);
    row_pointers = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * out.height));
    for (png_uint_32 y = 0; y < out.height; ++y) row_pointers[y] = &out.rows[y * row_bytes];
    png_read_image(png, row_pointers);
    out.ok = true;
  }
  std::free(row_pointers);
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(file);
}

std::filesystem::path TempPath(const char* name) {
  return std::filesystem::path(testing::TempDir()) / name;
}

TEST(IndexedPng, GivenAFrameAndDacWhenWrittenThenTheFileIsEightBitPaletteWithTheDacScaled) {
  constexpr int kWidth = 360, kHeight = 480;
  std::vector<uint8_t> pixels(kWidth * kHeight);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) pixels[y * kWidth + x] = static_cast<uint8_t>(x + 3 * y);
  }
  std::vector<uint8_t> dac(768);
  for (int i = 0; i < 256; ++i) {
    dac[i * 3] = static_cast<uint8_t>(i % 64);
    dac[i * 3 + 1] = static_cast<uint8_t>(63 - i % 64);
    dac[i * 3 + 2] = static_cast<uint8_t>(i / 4);
  }
  const auto path = TempPath("indexed.png");
  ASSERT_EQ(WriteIndexedPng(path.string(), kWidth, kHeight, pixels.data(), dac.data()), "");

  DecodedPng png;
  Decode(path.c_str(), png);
  ASSERT_TRUE(png.ok);
  EXPECT_EQ(png.width, 360u);
  EXPECT_EQ(png.height, 480u);
  EXPECT_EQ(png.bit_depth, 8);
  EXPECT_EQ(png.color_type, PNG_COLOR_TYPE_PALETTE);
  ASSERT_EQ(png.palette.size(), 256u);
  for (int i = 0; i < 256; ++i) {
    EXPECT_EQ(png.palette[i].red, DacTo8Bit(dac[i * 3])) << i;
    EXPECT_EQ(png.palette[i].green, DacTo8Bit(dac[i * 3 + 1])) << i;
    EXPECT_EQ(png.palette[i].blue, DacTo8Bit(dac[i * 3 + 2])) << i;
  }
  EXPECT_EQ(png.rows, pixels);
}

TEST(IndexedPng, GivenTheDacRangeThenZeroIsBlackAndThreeFIsFullAndTheScaleIsMonotonic) {
  EXPECT_EQ(DacTo8Bit(0), 0);
  EXPECT_EQ(DacTo8Bit(63), 255);
  EXPECT_EQ(DacTo8Bit(32), 130);
  for (int v = 1; v < 64; ++v) EXPECT_GT(DacTo8Bit(v), DacTo8Bit(v - 1));
}

TEST(IndexedPng, GivenAnUnwritablePathWhenWrittenThenTheErrorNamesThePath) {
  std::vector<uint8_t> pixels(4), dac(768);
  const std::string error = WriteIndexedPng("/nonexistent-dir/x.png", 2, 2, pixels.data(), dac.data());
  EXPECT_NE(error.find("/nonexistent-dir/x.png"), std::string::npos) << error;
}

TEST(RgbPng, GivenRgbPixelsWhenWrittenThenTheyReadBackUnchanged) {
  std::vector<uint8_t> rgb = {255, 0, 0, 0, 255, 0, 0, 0, 255, 10, 20, 30};
  const auto path = TempPath("rgb.png");
  ASSERT_EQ(WriteRgbPng(path.string(), 2, 2, rgb.data()), "");
  DecodedPng png;
  Decode(path.c_str(), png);
  ASSERT_TRUE(png.ok);
  EXPECT_EQ(png.color_type, PNG_COLOR_TYPE_RGB);
  EXPECT_EQ(png.rows, rgb);
}

}  // namespace
}  // namespace host
