#include "app/window/text_renderer.h"

#include <algorithm>

#include "app/window/text_wrap.h"

namespace app::window {

namespace {

constexpr int kMinPixelSize = 6;
constexpr std::uint64_t kKeepFrames = 300;

std::filesystem::path RequireFont(const std::filesystem::path& dir, const char* file) {
  std::filesystem::path path = dir / file;
  if (!std::filesystem::is_regular_file(path))
    throw FontMissing("font not found: " + path.string() + " (install the Debian package fonts-dejavu-core)");
  return path;
}

}  // namespace

void ParseMarkup(std::string_view text, std::vector<TextRun>& out) {
  out.clear();
  bool bold = false, lineBreak = false;
  std::size_t start = 0;
  auto flush = [&](std::size_t end) {
    if (end > start || lineBreak) out.push_back({text.substr(start, end - start), bold, lineBreak});
    lineBreak = false;
  };
  for (std::size_t i = 0; i < text.size();) {
    if (text.compare(i, 3, "<b>") == 0 || text.compare(i, 4, "</b>") == 0) {
      flush(i);
      const bool closing = text[i + 1] == '/';
      bold = !closing;
      i += closing ? 4 : 3;
      start = i;
    } else if (text[i] == '\n') {
      flush(i);
      lineBreak = true;
      start = ++i;
    } else {
      ++i;
    }
  }
  flush(text.size());
}

TextRenderer::TextRenderer(SDL_Renderer* renderer, const std::filesystem::path& fontDir)
    : renderer_(renderer),
      regularPath_(RequireFont(fontDir, "DejaVuSans.ttf")),
      boldPath_(RequireFont(fontDir, "DejaVuSans-Bold.ttf")) {
  if (TTF_Init() != 0) throw std::runtime_error(std::string("SDL_ttf: ") + TTF_GetError());
}

TextRenderer::~TextRenderer() {
  for (auto& [key, glyphs] : cache_) SDL_DestroyTexture(glyphs.texture);
  for (auto& [key, font] : fonts_) TTF_CloseFont(font);
  TTF_Quit();
}

TTF_Font* TextRenderer::Font(int pixelSize, bool bold) {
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

const TextRenderer::Glyphs* TextRenderer::Run(std::string_view text, int pixelSize, bool bold) {
  key_.clear();
  key_ += bold ? 'b' : 'r';
  key_ += std::to_string(pixelSize);  // short: within the small-string buffer
  key_ += '|';
  key_ += text;
  auto it = cache_.find(std::string_view(key_));
  if (it == cache_.end()) {
    Glyphs glyphs;
    std::string zeroTerminated(text);
    if (SDL_Surface* surface = TTF_RenderUTF8_Blended(Font(pixelSize, bold), zeroTerminated.c_str(), {255, 255, 255, 255})) {
      glyphs.texture = SDL_CreateTextureFromSurface(renderer_, surface);
      glyphs.width = surface->w;
      glyphs.height = surface->h;
      SDL_FreeSurface(surface);
    }
    it = cache_.emplace(key_, glyphs).first;
  }
  it->second.lastUsed = frame_;
  return &it->second;
}

float TextRenderer::LineWidth(std::size_t first, std::size_t last, int pixelSize) {
  float width = 0;
  for (std::size_t i = first; i < last; ++i)
    if (!runs_[i].text.empty()) width += static_cast<float>(Run(runs_[i].text, pixelSize, runs_[i].bold)->width);
  return width;
}

float TextRenderer::MeasureLine(std::string_view line, int pixelSize) {
  // Measured, not rasterised: wrapping tries every word's prefix of a line.
  ParseMarkup(line, measureRuns_);
  float width = 0;
  for (const TextRun& r : measureRuns_) {
    if (r.text.empty()) continue;
    measureText_.assign(r.text);
    int w = 0, h = 0;
    if (TTF_SizeUTF8(Font(pixelSize, r.bold), measureText_.c_str(), &w, &h) == 0) width += static_cast<float>(w);
  }
  return width;
}

void TextRenderer::Draw(std::string_view text, const SDL_FRect& rect, int pixelSize, SDL_Color colour, bool wrap) {
  if (text.empty() || colour.a == 0 || pixelSize < 1) return;
  pixelSize = std::max(pixelSize, kMinPixelSize);
  if (wrap && rect.w > 0) {
    WrapText(text, rect.w, [&](std::string_view line) { return MeasureLine(line, pixelSize); }, wrapped_);
    text = wrapped_;
  }
  ParseMarkup(text, runs_);
  // Lines: [begin, end) ranges of runs.
  std::size_t lineCount = 1;
  for (const TextRun& r : runs_) lineCount += r.lineBreak ? 1 : 0;
  for (std::size_t begin = 0; begin < runs_.size();) {
    std::size_t end = begin + 1;
    while (end < runs_.size() && !runs_[end].lineBreak) ++end;
    const float width = LineWidth(begin, end, pixelSize);
    if (width > rect.w && rect.w > 0)
      pixelSize = std::max(kMinPixelSize, static_cast<int>(static_cast<float>(pixelSize) * rect.w / width));
    begin = end;
  }
  const float lineHeight = static_cast<float>(TTF_FontLineSkip(Font(pixelSize, false)));
  float y = rect.y + (rect.h - lineHeight * static_cast<float>(lineCount)) * 0.5f;
  for (std::size_t begin = 0; begin < runs_.size();) {
    std::size_t end = begin + 1;
    while (end < runs_.size() && !runs_[end].lineBreak) ++end;
    float x = rect.x + (rect.w - LineWidth(begin, end, pixelSize)) * 0.5f;
    for (std::size_t i = begin; i < end; ++i) {
      if (runs_[i].text.empty()) continue;
      const Glyphs* g = Run(runs_[i].text, pixelSize, runs_[i].bold);
      if (g->texture) {
        SDL_SetTextureColorMod(g->texture, colour.r, colour.g, colour.b);
        SDL_SetTextureAlphaMod(g->texture, colour.a);
        const SDL_FRect at{x, y, static_cast<float>(g->width), static_cast<float>(g->height)};
        SDL_RenderCopyF(renderer_, g->texture, nullptr, &at);
      }
      x += static_cast<float>(g->width);
    }
    y += lineHeight;
    begin = end;
  }
}

void TextRenderer::EndFrame() {
  ++frame_;
  if (frame_ % kKeepFrames != 0) return;
  for (auto it = cache_.begin(); it != cache_.end();) {
    if (frame_ - it->second.lastUsed > kKeepFrames) {
      SDL_DestroyTexture(it->second.texture);
      it = cache_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace app::window
