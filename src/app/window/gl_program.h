#pragma once
// OpenGL ES 3.0 through libepoxy (which resolves the entry points of the context SDL made), and a
// linked shader program owned by value.
#include <epoxy/gl.h>

#include <string>

namespace app::window {

class GlProgram {
 public:
  GlProgram() = default;
  // Compiles and links; throws std::runtime_error with name and the driver's log on failure.
  GlProgram(const std::string& name, const std::string& vertexSource, const std::string& fragmentSource);
  ~GlProgram();
  GlProgram(GlProgram&& other) noexcept : id_(other.id_) { other.id_ = 0; }
  GlProgram& operator=(GlProgram&& other) noexcept;
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;

  GLuint id() const { return id_; }
  // -1 when the program has no such active uniform (setting it is then a no-op in GL).
  GLint Uniform(const char* name) const { return glGetUniformLocation(id_, name); }

 private:
  GLuint id_ = 0;
};

// The bound GL_TEXTURE_2D samples its nearest texel and clamps at the edges (frames, the atlas).
void SetNearestClamped();

// The vertex shader of every full-screen pass: one triangle over the target, uv 0..1 (y up).
extern const char* const kFullScreenVertexShader;

}  // namespace app::window
