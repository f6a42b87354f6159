#pragma once
// The post-processing stack on the GPU: the stack blends the scene's volumes and its effect
// renderers record their draws as on the CPU; each draw then runs here as a fragment pass over
// textures — the world's frame, two temporaries, the window — so the frame never comes back to
// the CPU. A pass's GLSL is the shader's gpuPasses entry (platform/post/shader.h): adding a GPU
// effect is writing that entry beside its CPU pass; nothing here changes. A sheet's textures (an
// effect's earlier images, such as the bloom's glow) are bound beside the source. A pass without
// GLSL draws as a copy; a pass the shader lists as an addition (post::GpuAddition) draws as a copy
// of its source plus its colour, blended, over the tiles its tile test marks.
#include <epoxy/gl.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "app/window/gl_program.h"
#include "app/window/render_target.h"
#include "platform/post/post_process_stack.h"

namespace app::window {

class GpuPost final : public post::DrawExecutor {
 public:
  GpuPost();
  ~GpuPost() override;
  // Runs stack over world's texture into the bound-to-be target (0: the window), width × height.
  // Throws std::runtime_error when a pass's GLSL does not compile (naming the shader).
  void Apply(post::PostProcessStack& stack, const RenderTarget& world, GLuint output, int width, int height);

  void Execute(post::CommandList& draws) override;
  void Copy(const post::Image& source, post::Image& destination) override;

 private:
  struct Pass {
    GlProgram program;
    GLint size = -1, tiles = -1;
    std::vector<std::pair<std::string, GLint>> floats;  // the sheet's names, -1 where unused
    struct Texture {
      std::string name;
      GLint sampler = -1, size = -1;  // -1 where unused
    };
    std::vector<Texture> textures;  // the sheet's, in its order
  };
  // An intermediate image of the stack or of an effect (a bloom's smaller ones) and its texture.
  struct Temporary {
    const post::Image* image = nullptr;
    std::unique_ptr<RenderTarget> target;
  };
  struct Surface {
    GLuint framebuffer = 0, texture = 0;
    int width = 0, height = 0;
  };
  // What stands for image this frame; a destination is (re)sized to width × height first, and so
  // is the image's own size (its pixels stay empty: on the GPU an image only names a texture).
  Surface SurfaceOf(const post::Image* image);
  Surface DestinationOf(post::Image* image, int width, int height);
  void Blit(const Surface& from, const Surface& to);
  // Whole: over the destination; TileTest: one pixel a tile; Addition: over the lit tiles.
  enum class PassKind { Whole, TileTest, Addition };
  Pass& PassFor(const post::Shader& shader, int index, post::GpuPass source, PassKind kind);
  // Sets the pass's uniforms from the sheet: its floats, and its textures bound from unit 1 on.
  // Returns the first texture unit left free.
  GLint SetProperties(Pass& pass, const post::PropertySheet& sheet);
  // Binds to, the pass and its uniforms, and from's texture as _MainTex; returns the first free unit.
  GLint Draw(Pass& pass, const post::PropertySheet& sheet, const Surface& from, const Surface& to);
  // A pass drawn as an addition over a copy of its source (post::GpuAddition), from and to one size.
  void Add(const post::Shader& shader, const post::BlitCommand& c, const post::GpuAddition& addition,
           const Surface& from, const Surface& to);

  post::Image source_, destination_;  // name the frame and the output; they hold no pixels
  const RenderTarget* world_ = nullptr;
  GLuint output_ = 0;
  int width_ = 0, height_ = 0;
  std::vector<Temporary> temporaries_;
  std::unordered_map<post::GpuPass, Pass> passes_[3];  // by PassKind: one GLSL may serve two kinds
  RenderTarget tiles_;  // an addition's tile test: one pixel a tile, red above 0 where it adds
  GLuint emptyVertexArray_ = 0;
};

}  // namespace app::window
