#pragma once
// Text through SDL2_ttf with the DejaVu fonts: "<b>…</b>" runs in bold, "\n" starts a line, lines
// centred in their rectangle. With wrap, a line wider than the rectangle first breaks at spaces
// (text_wrap.h); a line still wider is drawn at a smaller size so it fits.
//
// Each run is rasterised once in white at its pixel size and kept as a texture; colour and alpha are
// applied when drawn, so a label whose colour tweens costs nothing new. Textures unused for a few
// seconds are freed.
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace app::window {

struct FontMissing : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Splits markup into runs; a stray "</b>" or an unclosed "<b>" is tolerated (the rest stays bold).
struct TextRun {
  std::string_view text;
  bool bold = false;
  bool lineBreak = false;  // this run starts a new line
};
void ParseMarkup(std::string_view text, std::vector<TextRun>& out);

class TextRenderer {
 public:
  // Throws FontMissing naming the file and the Debian package when a font cannot be opened.
  TextRenderer(SDL_Renderer* renderer, const std::filesystem::path& fontDir);
  ~TextRenderer();
  TextRenderer(const TextRenderer&) = delete;
  TextRenderer& operator=(const TextRenderer&) = delete;

  // rect in pixels; pixelSize is the font's size at this scale.
  void Draw(std::string_view text, const SDL_FRect& rect, int pixelSize, SDL_Color colour, bool wrap = false);
  // Frees textures not drawn for a while; call once a frame.
  void EndFrame();

 private:
  struct Glyphs {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
    std::uint64_t lastUsed = 0;
  };
  struct StringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  TTF_Font* Font(int pixelSize, bool bold);
  const Glyphs* Run(std::string_view text, int pixelSize, bool bold);
  float LineWidth(std::size_t first, std::size_t last, int pixelSize);
  // The drawn width of one line of markup.
  float MeasureLine(std::string_view line, int pixelSize);

  SDL_Renderer* renderer_;
  std::filesystem::path regularPath_, boldPath_;
  std::map<std::pair<int, bool>, TTF_Font*> fonts_;
  std::unordered_map<std::string, Glyphs, StringHash, std::equal_to<>> cache_;
  std::string key_;
  std::vector<TextRun> runs_;
  std::vector<TextRun> measureRuns_;
  std::string wrapped_;
  std::string measureText_;
  std::uint64_t frame_ = 0;
};

}  // namespace app::window
