/*
 * Carries out the post-processing stack's blit commands as OpenGL draws. The stack's images serve
 * as names here: an image's address leads to the world target, the output or a temporary texture
 * made when first drawn into. Apply records the frame's targets and hands this object to the
 * stack. Execute then runs commands in order as plain copies, full-screen passes or tiled
 * additions, compiling each program on first use and keeping it.
 */
#include "app/window/gpu_post.h"

#include <algorithm>
#include <stdexcept>

namespace app::window {

namespace {

// Goes in front of every pass's GLSL, so a pass must not bring its own #version line or declare
// these names again.
constexpr const char* kPreamble = R"(#version 300 es
precision highp float;
precision highp int;
// Samplers default to lowp in fragment shaders, which Mesa's software rasteriser keeps by
// rounding every value read through half floats: several instructions a channel, for nothing,
// as the passes read whole bytes.
precision highp sampler2D;
uniform sampler2D _MainTex;
uniform vec2 _MainTex_Size;
in vec2 uv;
out vec4 fragColor;
)";

// The tiles of an addition (post::GpuAddition): two triangles a tile, collapsed outside the clip
// volume where the tile test found nothing to add, so the rasteriser skips those tiles.
const std::string& TileVertexShader() {
  // Six vertices make a tile: vertex 13 is corner 1 of tile 2, and in a grid 10 tiles wide tile 23
  // sits at column 3, row 2. The min trims tiles that overhang the right or top edge. The tile
  // size is spliced in from the C++ constant, so the shader and Add agree on the grid.
  static const std::string source = R"(#version 300 es
uniform highp sampler2D _Tiles;
uniform vec2 _MainTex_Size;
out vec2 uv;
const int kGpuTileSize = )" + std::to_string(post::kGpuTileSize) + R"(;
const ivec2 kCorners[6] = ivec2[6](ivec2(0, 0), ivec2(1, 0), ivec2(0, 1), ivec2(0, 1), ivec2(1, 0), ivec2(1, 1));
void main() {
  ivec2 tiles = textureSize(_Tiles, 0);
  int tile = gl_VertexID / 6;
  ivec2 at = ivec2(tile - tile / tiles.x * tiles.x, tile / tiles.x);
  if (texelFetch(_Tiles, at, 0).r <= 0.0) {
    gl_Position = vec4(-2.0, -2.0, 0.0, 1.0);
    uv = vec2(0.0);
    return;
  }
  vec2 pixel = vec2(min((at + kCorners[gl_VertexID - tile * 6]) * kGpuTileSize, ivec2(_MainTex_Size)));
  uv = pixel / _MainTex_Size;
  gl_Position = vec4(uv * 2.0 - 1.0, 0.0, 1.0);
}
)";
  return source;
}

const std::string& TilePreamble() {
  static const std::string preamble = std::string(kPreamble) + "const int kGpuTileSize = " +
                                      std::to_string(post::kGpuTileSize) + ";\n";
  return preamble;
}

}  // namespace

GpuPost::GpuPost() {
  // The vertex shaders here work from gl_VertexID alone, so this array has no attributes; it is
  // bound to keep a mesh's array out of the draws.
  glGenVertexArrays(1, &emptyVertexArray_);
  for (auto& passes : passes_) passes.reserve(8);
  temporaries_.reserve(16);
}

GpuPost::~GpuPost() { glDeleteVertexArrays(1, &emptyVertexArray_); }

void GpuPost::Apply(post::PostProcessStack& stack, const RenderTarget& world, GLuint output, int width, int height) {
  world_ = &world;
  output_ = output;
  width_ = width;
  height_ = height;
  // The two frame images must carry the frame's size before Render runs, since effects size their
  // own images from them.
  source_.width = destination_.width = width;
  source_.height = destination_.height = height;
  stack.Render(source_, destination_, false, *this);
}

GpuPost::Surface GpuPost::SurfaceOf(const post::Image* image) {
  if (image == &source_) return {world_->framebuffer(), world_->texture(), width_, height_};
  // The output offers no texture, so a pass cannot sample it; it can be read only as a
  // framebuffer, by Blit.
  if (image == &destination_) return {output_, 0, width_, height_};
  for (Temporary& t : temporaries_)
    if (t.image == image) return {t.target->framebuffer(), t.target->texture(), t.target->width(), t.target->height()};
  return {};  // never drawn into: nothing to read
}

GpuPost::Surface GpuPost::DestinationOf(post::Image* image, int width, int height) {
  if (image == &destination_) return {output_, 0, width_, height_};
  if (image == &source_) return {world_->framebuffer(), world_->texture(), width_, height_};
  // Found again by address in later frames, so the texture is reused and merely resized when the
  // requested size changes.
  auto it = std::find_if(temporaries_.begin(), temporaries_.end(), [&](const Temporary& t) { return t.image == image; });
  if (it == temporaries_.end()) it = temporaries_.insert(temporaries_.end(), {image, std::make_unique<RenderTarget>()});
  it->target->Resize(std::max(width, 1), std::max(height, 1), false);
  // The image takes its texture's size, as a CPU draw sizes its destination: the next effect's
  // renderer sizes its own images from it (the bloom's glow after the motion blur).
  image->width = it->target->width();
  image->height = it->target->height();
  return {it->target->framebuffer(), it->target->texture(), it->target->width(), it->target->height()};
}

void GpuPost::Blit(const Surface& from, const Surface& to) {
  glBindFramebuffer(GL_READ_FRAMEBUFFER, from.framebuffer);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to.framebuffer);
  glBlitFramebuffer(0, 0, from.width, from.height, 0, 0, to.width, to.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  // The two bindings above split reading from drawing. This joins them again, so what follows both
  // reads and draws on the destination.
  glBindFramebuffer(GL_FRAMEBUFFER, to.framebuffer);
}

// Programs are found by their source, so shaders sharing a source share a program, and index
// serves only the name in error messages. Each kind has its own map because the same source is
// linked with a different vertex shader as a whole pass and as an addition. A failed build throws
// before anything is stored.
GpuPost::Pass& GpuPost::PassFor(const post::Shader& shader, int index, post::GpuPass source, PassKind kind) {
  auto& passes = passes_[static_cast<std::size_t>(kind)];
  auto it = passes.find(source);
  if (it != passes.end()) return it->second;
  Pass pass;
  const std::string name = shader.name + (kind == PassKind::TileTest ? " tile test of pass " : " pass ") +
                           std::to_string(index);
  pass.program = GlProgram(name, kind == PassKind::Addition ? TileVertexShader() : kFullScreenVertexShader,
                           (kind == PassKind::TileTest ? TilePreamble() : std::string(kPreamble)) + source);
  pass.size = pass.program.Uniform("_MainTex_Size");
  pass.tiles = pass.program.Uniform("_Tiles");
  return passes.emplace(source, std::move(pass)).first->second;
}

// The pass's program must already be in use, because glUniform calls act on the current one.
// Locations are cached by name, including -1 for a name the program lacks, so GL is asked once per
// name. The result is the first free texture unit.
GLint GpuPost::SetProperties(Pass& pass, const post::PropertySheet& sheet) {
  for (const auto& [name, value] : sheet.floats()) {
    auto known = std::find_if(pass.floats.begin(), pass.floats.end(), [&](const auto& f) { return f.first == name; });
    if (known == pass.floats.end())
      known = pass.floats.insert(pass.floats.end(), {name, pass.program.Uniform(name.c_str())});
    if (known->second >= 0) glUniform1f(known->second, value);
  }
  // Unit 0 is left for _MainTex. With two textures in use they take units 1 and 2, and 3 is
  // returned.
  GLint unit = 1;
  for (const auto& [name, image] : sheet.textures()) {
    auto known =
        std::find_if(pass.textures.begin(), pass.textures.end(), [&](const Pass::Texture& t) { return t.name == name; });
    if (known == pass.textures.end())
      known = pass.textures.insert(pass.textures.end(), {name, pass.program.Uniform(name.c_str()),
                                                         pass.program.Uniform((name + "_Size").c_str())});
    // A texture the program does not use takes up no unit.
    if (known->sampler < 0) continue;
    const Surface surface = SurfaceOf(image);
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    glBindTexture(GL_TEXTURE_2D, surface.texture);
    glUniform1i(known->sampler, unit++);
    // An image with no texture here (never drawn, or the window) reads as 0 × 0: "none" to a pass.
    if (known->size >= 0)
      glUniform2f(known->size, static_cast<float>(surface.texture ? surface.width : 0),
                  static_cast<float>(surface.texture ? surface.height : 0));
  }
  return unit;
}

namespace {

// The GLSL of a shaded command's pass; nullptr for a plain copy (no sheet) or a pass with none.
post::GpuPass GlslOf(const post::BlitCommand& c) {
  // A pass number outside the shader's list gives nullptr as well, so callers need no range check
  // of their own.
  const post::Shader* shader = c.sheet ? &c.sheet->shader() : nullptr;
  return shader && c.pass >= 0 && c.pass < static_cast<int>(shader->gpuPasses.size())
             ? shader->gpuPasses[static_cast<std::size_t>(c.pass)]
             : nullptr;
}

const post::GpuAddition* AdditionOf(const post::Shader& shader, int pass) {
  // An entry without a tile test is passed over, and its pass is then drawn over the whole target.
  for (const post::GpuAddition& a : shader.gpuAdditions)
    if (a.pass == pass && a.tileTest) return &a;
  return nullptr;
}

// Whether every shaded pass of one effect's draws has a GPU version.
bool RunsOnTheGpu(const post::CommandList& draws) {
  return std::all_of(draws.commands().begin(), draws.commands().end(),
                     [](const post::BlitCommand& c) { return !c.sheet || GlslOf(c); });
}

}  // namespace

void GpuPost::Execute(post::CommandList& draws) {
  // An effect without a GPU version of every pass shows its input unchanged. Running only its
  // copies would leave one of its intermediates (the bloom's quarter-size image) as the frame.
  if (!draws.commands().empty() && !RunsOnTheGpu(draws)) {
    // The effect's net result is its first source shown in its last destination, so one copy
    // between those two stands in for the whole list.
    Blit(SurfaceOf(draws.commands().front().source),
         DestinationOf(draws.commands().back().destination, width_, height_));
    draws.Clear();
    return;
  }
  for (const post::BlitCommand& c : draws.commands()) {
    const Surface from = SurfaceOf(c.source);
    // A command's size counts only when both sides are positive, otherwise the source's size is
    // used. It matters for temporaries; the world target and the output keep the frame's size.
    const bool sized = c.width > 0 && c.height > 0;
    const Surface to = DestinationOf(c.destination, sized ? c.width : from.width, sized ? c.height : from.height);
    const post::Shader* shader = c.sheet ? &c.sheet->shader() : nullptr;
    const post::GpuPass glsl = GlslOf(c);
    // A source without a texture cannot be sampled, so even a shaded command becomes a copy. An
    // image never drawn into also has framebuffer 0, which in GL names the window, so the test
    // below skips it instead of copying the window.
    if (!glsl || !from.texture) {
      // A plain copy: the destination shows the source (nearest pixel when sized).
      if (from.framebuffer || c.source == &source_) Blit(from, to);
      continue;
    }
    // The world and UI drawing share this context and may leave these on. A full-screen pass has
    // to replace every pixel, whatever depth or winding it meets.
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(emptyVertexArray_);
    const post::GpuAddition* addition = AdditionOf(*shader, c.pass);
    // The tiled route begins with a copy of the source and adds onto it, which matches the whole
    // pass only pixel for pixel. With differing sizes the pass is drawn whole.
    if (addition && from.width == to.width && from.height == to.height) {
      Add(*shader, c, *addition, from, to);
    } else {
      Draw(PassFor(*shader, c.pass, glsl, PassKind::Whole), *c.sheet, from, to);
      glDrawArrays(GL_TRIANGLES, 0, 3);
    }
  }
  draws.Clear();
}

// Sets up target, program, uniforms and textures but issues no draw call, which is left to the
// caller because the vertex counts differ. It returns the first free texture unit for Add's tile
// texture.
GLint GpuPost::Draw(Pass& pass, const post::PropertySheet& sheet, const Surface& from, const Surface& to) {
  glBindFramebuffer(GL_FRAMEBUFFER, to.framebuffer);
  glViewport(0, 0, to.width, to.height);
  glUseProgram(pass.program.id());
  glUniform2f(pass.size, static_cast<float>(from.width), static_cast<float>(from.height));
  const GLint unit = SetProperties(pass, sheet);
  // SetProperties leaves another unit active, so unit 0 is chosen again. The _MainTex sampler is
  // not set here: GL starts sampler uniforms at 0, which is this unit.
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, from.texture);
  return unit;
}

// Saves work when an effect adds light to few places. A small pass writes one pixel per tile
// saying whether there is something to add, the source is copied across, and the addition is then
// drawn over the marked tiles alone.
void GpuPost::Add(const post::Shader& shader, const post::BlitCommand& c, const post::GpuAddition& addition,
                  const Surface& from, const Surface& to) {
  // Rounded up so that a partial tile at the edge counts: a width of 100 with tiles of 32 would
  // need 4 columns.
  const int columns = (to.width + post::kGpuTileSize - 1) / post::kGpuTileSize;
  const int rows = (to.height + post::kGpuTileSize - 1) / post::kGpuTileSize;
  tiles_.Resize(columns, rows, false);
  Draw(PassFor(shader, c.pass, addition.tileTest, PassKind::TileTest), *c.sheet, from,
       {tiles_.framebuffer(), tiles_.texture(), columns, rows});
  glDrawArrays(GL_TRIANGLES, 0, 3);
  // The copy overwrites the target, so it has to come before the blended draw.
  Blit(from, to);
  Pass& pass = PassFor(shader, c.pass, GlslOf(c), PassKind::Addition);
  // Draw also sets the viewport back from the tile grid's size to the target's.
  const GLint unit = Draw(pass, *c.sheet, from, to);
  glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
  glBindTexture(GL_TEXTURE_2D, tiles_.texture());
  glUniform1i(pass.tiles, unit);
  // Colour added, saturating in the 8-bit target; the destination's alpha kept.
  glEnable(GL_BLEND);
  glBlendEquation(GL_FUNC_ADD);
  glBlendFuncSeparate(GL_ONE, GL_ONE, GL_ZERO, GL_ONE);
  // Six vertices for each tile, the count by which the vertex shader divides gl_VertexID.
  glDrawArrays(GL_TRIANGLES, 0, columns * rows * 6);
  glDisable(GL_BLEND);
}

void GpuPost::Copy(const post::Image& source, post::Image& destination) {
  // A temporary destination takes the full frame size here, whatever the size of the source, and
  // Blit stretches to fit.
  Blit(SurfaceOf(&source), DestinationOf(&destination, width_, height_));
}

}  // namespace app::window
