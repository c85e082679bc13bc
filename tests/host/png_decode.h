// Reads a PNG back with libpng's full decoder, so tests see the palette as stored.
#pragma once

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace host {

// What a PNG file holds, read with libpng's full decoder so the palette is seen as stored.
struct DecodedPng {
  bool ok = false;
  png_uint_32 width = 0, height = 0;
  int bit_depth = 0, color_type = 0;
  std::vector<png_color> palette;
  std::vector<uint8_t> rows;  // width x channels bytes per row
};

// Plain C-style code between setjmp and the longjmp libpng may take.
inline void DecodeInto(const char* path, DecodedPng& out) {
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) return;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_bytep* row_pointers = nullptr;
  if (setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, file);
    png_read_info(png, info);
    int interlace = 0, compression = 0, filter = 0;
    png_get_IHDR(png, info, &out.width, &out.height, &out.bit_depth, &out.color_type, &interlace,
                 &compression, &filter);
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

inline DecodedPng DecodePng(const std::string& path) {
  DecodedPng png;
  DecodeInto(path.c_str(), png);
  return png;
}

}  // namespace host
