// SPDX-License-Identifier: GPL-3.0-or-later
#include "png_image.h"

#include <png.h>

#include <vector>

#include "base/errors.h"
#include "view/surface.h"

namespace veltrano {

namespace {

// libpng's write callback. It appends each piece of encoded data to the std::string given as the
// io pointer, so the PNG is built in memory.
void append_bytes(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::string*>(png_get_io_ptr(png));
  out->append(reinterpret_cast<const char*>(data), length);
}

// All bytes go straight into the string, so there is nothing to flush.
void no_flush(png_structp) {}

}  // namespace

std::string surface_png_bytes() {
  std::string out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    png_destroy_write_struct(&png, &info);
    throw Error("Cannot make the picture: out of memory");
  }
  // One RGB row, three bytes per pixel, refilled for every row.
  std::vector<png_byte> row(kSurfaceSize * 3);
  // libpng reports its errors by a long jump back here.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    throw Error("Cannot make the picture");
  }
  png_set_write_fn(png, &out, append_bytes, no_flush);
  png_set_IHDR(png, info, kSurfaceSize, kSurfaceSize, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < kSurfaceSize; ++y) {
    for (int x = 0; x < kSurfaceSize; ++x) {
      // Red sits in bits 16 to 23, green in 8 to 15 and blue in 0 to 7. Each cast keeps the low
      // byte after the shift, so 0x336699 gives 0x33, 0x66, 0x99.
      const Colour c = surface_pixels[y * kSurfaceSize + x];
      row[x * 3] = static_cast<png_byte>(c >> 16);
      row[x * 3 + 1] = static_cast<png_byte>(c >> 8);
      row[x * 3 + 2] = static_cast<png_byte>(c);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

}  // namespace veltrano
