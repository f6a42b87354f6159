/*
 * Draws a glyph with SDL_ttf the first time it is asked for, copies its alpha into a shared
 * texture and remembers where it lies. Get runs that path: cache lookup, font lookup, rendering,
 * finding room on the current shelf, upload. Shelves fill left to right and stack downwards, and
 * when the next one does not fit, Clear empties both texture and cache. A reference returned by
 * Get therefore lasts only until a later Get clears the atlas, so copy what must survive.
 */
#include "app/window/glyph_atlas.h"

#include <algorithm>
#include <string>

#include "app/window/gl_program.h"

namespace app::window {

namespace {

// The empty texel between cells keeps a sample on a cell's edge from picking up its neighbour.
constexpr int kPadding = 1;

// Both paths are checked in the constructor's initializer list, before SDL_ttf is started or a
// texture made, so a missing file leaves nothing to undo.
std::filesystem::path RequireFont(const std::filesystem::path& dir, const char* file) {
  std::filesystem::path path = dir / file;
  if (!std::filesystem::is_regular_file(path))
    throw FontMissing("font not found: " + path.string() + " (install the Debian package fonts-dejavu-core)");
  return path;
}

// Bit 0 is the weight, bits 1 to 16 the size and the rest the code point: 'A' (65) at size 16 in
// bold is 65 · 131072 + 32 + 1 = 8519713. Sizes must stay below 65536 to remain distinct.
std::uint64_t Key(char32_t codePoint, int pixelSize, bool bold) {
  return (static_cast<std::uint64_t>(codePoint) << 17) | (static_cast<std::uint64_t>(pixelSize & 0xffff) << 1) |
         (bold ? 1u : 0u);
}

}  // namespace

GlyphAtlas::GlyphAtlas(const std::filesystem::path& fontDir)
    : regularPath_(RequireFont(fontDir, "DejaVuSans.ttf")), boldPath_(RequireFont(fontDir, "DejaVuSans-Bold.ttf")) {
  if (TTF_Init() != 0) throw std::runtime_error(std::string("SDL_ttf: ") + TTF_GetError());
  glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  SetNearestClamped();
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kSize, kSize, 0, GL_RED, GL_UNSIGNED_BYTE, nullptr);
  glyphs_.reserve(512);
  Clear();
}

GlyphAtlas::~GlyphAtlas() {
  glDeleteTextures(1, &texture_);
  // Fonts have to be closed while SDL_ttf is still running, so TTF_Quit comes after them.
  for (auto& [key, font] : fonts_) TTF_CloseFont(font);
  TTF_Quit();
}

void GlyphAtlas::Clear() {
  glyphs_.clear();
  std::vector<std::uint8_t> zero(static_cast<std::size_t>(kSize) * kSize, 0);
  // A 2 × 2 block is filled because WhiteU lies on the border between texels 0 and 1: whichever
  // the nearest filter picks is white.
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) zero[static_cast<std::size_t>(y * kSize + x)] = 255;
  glBindTexture(GL_TEXTURE_2D, texture_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kSize, kSize, GL_RED, GL_UNSIGNED_BYTE, zero.data());
  // The first shelf starts at x = 3, to the right of the white block, and is already 2 high so
  // that the next shelf clears the block.
  shelfX_ = 2 + kPadding;
  shelfY_ = 0;
  shelfHeight_ = 2;
}

TTF_Font* GlyphAtlas::Font(int pixelSize, bool bold) {
  // The entry is added before the font is opened and taken out again on failure. Left in, its null
  // would be returned as a font by the next call.
  auto [it, added] = fonts_.try_emplace({pixelSize, bold}, nullptr);
  if (added) {
    const std::filesystem::path& path = bold ? boldPath_ : regularPath_;
    it->second = TTF_OpenFont(path.c_str(), pixelSize);
    if (!it->second) {
      fonts_.erase(it);
      throw FontMissing("cannot open font " + path.string() + ": " + TTF_GetError() +
                        " (install the Debian package fonts-dejavu-core)");
    }
  }
  return it->second;
}

int GlyphAtlas::LineSkip(int pixelSize) { return TTF_FontLineSkip(Font(pixelSize, false)); }

int GlyphAtlas::Kerning(char32_t previous, char32_t next, int pixelSize, bool bold) {
  return TTF_GetFontKerningSizeGlyphs32(Font(pixelSize, bold), previous, next);
}

const Glyph& GlyphAtlas::Get(char32_t codePoint, int pixelSize, bool bold) {
  const std::uint64_t key = Key(codePoint, pixelSize, bold);
  if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;

  TTF_Font* font = Font(pixelSize, bold);
  Glyph glyph;
  int minX = 0, maxX = 0, minY = 0, maxY = 0;
  if (TTF_GlyphMetrics32(font, codePoint, &minX, &maxX, &minY, &maxY, &glyph.advance) != 0) glyph.advance = 0;
  SDL_Surface* rendered = TTF_RenderGlyph32_Blended(font, codePoint, {255, 255, 255, 255});
  // RGBA32 fixes the byte order in memory whatever the machine's endianness, which is why the
  // coverage can be read below as byte 3 of each pixel.
  SDL_Surface* surface = rendered ? SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
  if (rendered) SDL_FreeSurface(rendered);
  // A blank, a failed rendering or a glyph too large for the atlas skips the packing. It is still
  // cached with width and height 0, so it is not rendered again until the atlas is cleared.
  if (surface && surface->w > 0 && surface->h > 0 && surface->w + kPadding < kSize && surface->h + kPadding < kSize) {
    // With shelfX_ at 1010 a glyph 20 wide would need 1031 texels, so it opens a new shelf below
    // the tallest glyph of this one.
    if (shelfX_ + surface->w + kPadding > kSize) {
      shelfY_ += shelfHeight_ + kPadding;
      shelfX_ = 0;
      shelfHeight_ = 0;
    }
    if (shelfY_ + surface->h + kPadding > kSize) {
      Clear();  // full: start again with what is asked for from now on
      // Clear leaves the pen beside the white block. This moves it to a fresh shelf at y = 3,
      // because the glyph in hand may be too wide for the rest of the first one.
      shelfY_ = shelfHeight_ + kPadding;
      shelfX_ = 0;
      shelfHeight_ = 0;
    }
    scratch_.resize(static_cast<std::size_t>(surface->w) * static_cast<std::size_t>(surface->h));
    SDL_LockSurface(surface);
    for (int y = 0; y < surface->h; ++y) {
      // Surface rows may be padded, so each row is found through the pitch instead of the width.
      const auto* row = static_cast<const std::uint8_t*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch;
      for (int x = 0; x < surface->w; ++x)
        scratch_[static_cast<std::size_t>(y * surface->w + x)] = row[x * 4 + 3];
    }
    SDL_UnlockSurface(surface);
    glBindTexture(GL_TEXTURE_2D, texture_);
    // Coverage rows are packed without gaps. GL's default alignment of 4 would take a row 5 wide
    // as 8 bytes and shear the glyph.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, shelfX_, shelfY_, surface->w, surface->h, GL_RED, GL_UNSIGNED_BYTE,
                    scratch_.data());
    constexpr float kTexel = 1.0f / kSize;
    glyph.width = surface->w;
    glyph.height = surface->h;
    glyph.u0 = static_cast<float>(shelfX_) * kTexel;
    glyph.v0 = static_cast<float>(shelfY_) * kTexel;
    glyph.u1 = static_cast<float>(shelfX_ + surface->w) * kTexel;
    glyph.v1 = static_cast<float>(shelfY_ + surface->h) * kTexel;
    shelfX_ += surface->w + kPadding;
    shelfHeight_ = std::max(shelfHeight_, surface->h);
  }
  if (surface) SDL_FreeSurface(surface);
  return glyphs_.emplace(key, glyph).first->second;
}

}  // namespace app::window
