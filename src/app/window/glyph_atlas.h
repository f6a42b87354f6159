#pragma once
// Glyphs rendered once by SDL2_ttf into one coverage texture (GL_R8, 1024×1024), packed in shelves.
// A glyph is keyed by code point, pixel size and weight; once a label's glyphs are in, drawing it
// again (a new score, a new speed) costs no allocation and no texture upload. When the atlas is
// full it is cleared and refilled from the glyphs asked for next (the frame that overflows may show
// a few glyphs of the old atlas).
//
// Texels (0..1, 0..1) are white: solid fills sample them.
#include <SDL_ttf.h>
#include <epoxy/gl.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <unordered_map>
#include <vector>

namespace app::window {

struct FontMissing : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct Glyph {
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // in the atlas
  int width = 0, height = 0;             // of the glyph's cell in pixels (0 for a blank)
  int advance = 0;                        // pixels to the next glyph's cell
};

class GlyphAtlas {
 public:
  static constexpr int kSize = 1024;
  // Throws FontMissing naming the file and the Debian package when a font cannot be opened.
  explicit GlyphAtlas(const std::filesystem::path& fontDir);
  ~GlyphAtlas();
  GlyphAtlas(const GlyphAtlas&) = delete;
  GlyphAtlas& operator=(const GlyphAtlas&) = delete;

  const Glyph& Get(char32_t codePoint, int pixelSize, bool bold);
  int Kerning(char32_t previous, char32_t next, int pixelSize, bool bold);
  int LineSkip(int pixelSize);
  GLuint texture() const { return texture_; }
  float WhiteU() const { return 1.0f / kSize; }  // the centre of the white corner
  std::size_t glyphCount() const { return glyphs_.size(); }

 private:
  TTF_Font* Font(int pixelSize, bool bold);
  void Clear();

  std::filesystem::path regularPath_, boldPath_;
  std::map<std::pair<int, bool>, TTF_Font*> fonts_;
  std::unordered_map<std::uint64_t, Glyph> glyphs_;
  std::vector<std::uint8_t> scratch_;
  GLuint texture_ = 0;
  int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
};

}  // namespace app::window
