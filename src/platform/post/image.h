#pragma once
// A CPU image of RGBA8 pixels, rows top to bottom, four bytes a pixel, no padding between rows.
// The frames the post-processing stack reads and writes.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace post {

struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // width * height * 4 bytes

  Image() = default;
  Image(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4) {}

  // Keeps the buffer when the size is unchanged, so a warm frame does not allocate.
  void Resize(int w, int h) {
    width = w;
    height = h;
    pixels.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
  }
  std::size_t RowBytes() const { return static_cast<std::size_t>(width) * 4; }
  std::uint8_t* Row(int y) { return pixels.data() + static_cast<std::size_t>(y) * RowBytes(); }
  const std::uint8_t* Row(int y) const { return pixels.data() + static_cast<std::size_t>(y) * RowBytes(); }
  std::uint8_t* At(int x, int y) { return Row(y) + static_cast<std::size_t>(x) * 4; }
  const std::uint8_t* At(int x, int y) const { return Row(y) + static_cast<std::size_t>(x) * 4; }
};

}  // namespace post
