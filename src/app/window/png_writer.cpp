/*
 * Encodes an RGBA buffer into a neighbouring temporary file, closes it, then renames it over the
 * requested path. Encode turns libpng's longjmp errors into a bool and a message, and WritePng
 * turns those, and its own file errors, into exceptions once the temporary is removed.
 */
#include "app/window/png_writer.h"

#include <png.h>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>

namespace app::window {

namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

// Stores the message in the string given to png_create_write_struct, then jumps back to the setjmp
// in Encode; libpng requires that an error handler does not return.
[[noreturn]] void OnPngError(png_structp png, png_const_charp message) {
  *static_cast<std::string*>(png_get_error_ptr(png)) = message;
  png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

// libpng reports errors by longjmp: nothing with a destructor may live in this frame.
bool Encode(std::FILE* out, int width, int height, const std::uint8_t* rgba, std::string& error) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, OnPngError, OnPngWarning);
  if (!png) {
    error = "out of memory";
    return false;
  }
  png_infop info = png_create_info_struct(png);
  // setjmp gives 0 on the first pass and nonzero when OnPngError jumps back, so this branch cleans
  // up after any failed call below. png and info are not changed after it, so both are still valid
  // to destroy here.
  if (!info || setjmp(png_jmpbuf(png))) {
    if (error.empty()) error = "out of memory";
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return false;
  }
  png_init_io(png, out);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGBA,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y)
    png_write_row(png, rgba + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 4);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

void WritePng(const std::filesystem::path& file, int width, int height, std::span<const std::uint8_t> rgba) {
  // The signs are tested first, since a negative size cast to size_t would become huge.
  if (width <= 0 || height <= 0 || rgba.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
    throw std::runtime_error("screenshot " + file.string() + ": no image to write");
  // shot.png is written as shot.png.part in the same directory, which keeps the rename within one
  // file system.
  std::filesystem::path temporary = file;
  temporary += ".part";
  std::string error;
  {
    std::unique_ptr<std::FILE, FileCloser> out(std::fopen(temporary.c_str(), "wb"));
    if (!out) throw std::runtime_error("screenshot " + file.string() + ": " + std::generic_category().message(errno));
    const bool encoded = Encode(out.get(), width, height, rgba.data(), error);
    // A full disk may show only when the buffered tail is written, at close.
    const bool closed = std::fclose(out.release()) == 0;
    if (!encoded || !closed) {
      if (error.empty()) error = std::generic_category().message(errno);
      std::filesystem::remove(temporary);
      throw std::runtime_error("screenshot " + file.string() + ": " + error);
    }
  }
  std::error_code ec;
  std::filesystem::rename(temporary, file, ec);
  if (ec) {
    std::filesystem::remove(temporary);
    throw std::runtime_error("screenshot " + file.string() + ": " + ec.message());
  }
}

}  // namespace app::window
