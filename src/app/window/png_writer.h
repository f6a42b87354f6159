#pragma once
// Writes 8-bit RGBA pixels as a PNG file through libpng. The file is written beside its final name
// and renamed into place, so a failed write never leaves a half image under that name.
#include <cstdint>
#include <filesystem>
#include <span>

namespace app::window {

// rgba holds width × height pixels, rows top to bottom, 4 bytes each. Throws std::runtime_error
// naming the file and the cause.
void WritePng(const std::filesystem::path& file, int width, int height, std::span<const std::uint8_t> rgba);

}  // namespace app::window
