/*
 * Builds a program from two shader sources and keeps just the linked program's handle. Each
 * compile or link step is checked at once, and a failure deletes the GL objects made so far before
 * it throws. Construction, destruction of a built program and assignment over one all call GL, so
 * the context must be current for them.
 */
#include "app/window/gl_program.h"

#include <stdexcept>
#include <utility>

namespace app::window {

namespace {

// Unless object's status (GL_COMPILE_STATUS, GL_LINK_STATUS) is set, deletes it and throws failure
// followed by the driver's log. The calls are the shader or the program family of GL's.
template <class GetStatus, class GetLog, class Delete>
void ThrowUnlessStatus(GLuint object, GLenum status, GetStatus getStatus, GetLog getLog, Delete destroy,
                       const std::string& failure) {
  GLint ok = 0;
  getStatus(object, status, &ok);
  if (ok) return;
  // Zeroed so that it reads as an empty string if the driver writes nothing. A longer log is cut
  // at 2047 characters.
  char log[2048] = {};
  getLog(object, sizeof log, nullptr, log);
  // The log goes with the object, so it is read before this call.
  destroy(object);
  throw std::runtime_error(failure + log);
}

GLuint Compile(GLenum kind, const std::string& source, const std::string& name) {
  const GLuint shader = glCreateShader(kind);
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  ThrowUnlessStatus(shader, GL_COMPILE_STATUS, glGetShaderiv, glGetShaderInfoLog, glDeleteShader,
                    "GL shader " + name + (kind == GL_VERTEX_SHADER ? " (vertex)" : " (fragment)") +
                        " does not compile: ");
  return shader;
}

}  // namespace

void SetNearestClamped() {
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// Vertex ids 0, 1 and 2 give (-1, -1), (3, -1) and (-1, 3), a triangle that covers the whole clip
// square without a seam. No vertex buffer is read; callers draw three vertices with a vertex array
// bound.
const char* const kFullScreenVertexShader = R"(#version 300 es
out vec2 uv;
void main() {
  vec2 p = vec2(float((gl_VertexID & 1) << 2), float((gl_VertexID & 2) << 1)) - 1.0;
  uv = p * 0.5 + 0.5;
  gl_Position = vec4(p, 1.0, 1.0);  // at the far plane (the sky draws behind the world)
}
)";

GlProgram::GlProgram(const std::string& name, const std::string& vertexSource, const std::string& fragmentSource) {
  const GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource, name);
  GLuint fs = 0;
  // A throwing constructor gets no destructor call, so the vertex shader must be deleted here if
  // the fragment shader fails.
  try {
    fs = Compile(GL_FRAGMENT_SHADER, fragmentSource, name);
  } catch (...) {
    glDeleteShader(vs);
    throw;
  }
  const GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  // GL keeps attached shaders alive until the program goes, so they can be given up right after
  // linking, before the status check that may throw.
  glDeleteShader(vs);
  glDeleteShader(fs);
  ThrowUnlessStatus(program, GL_LINK_STATUS, glGetProgramiv, glGetProgramInfoLog, glDeleteProgram,
                    "GL program " + name + " does not link: ");
  id_ = program;
}

GlProgram::~GlProgram() {
  if (id_) glDeleteProgram(id_);
}

GlProgram& GlProgram::operator=(GlProgram&& other) noexcept {
  // Without this test a self-move would delete the program and keep no handle to it.
  if (this != &other) {
    if (id_) glDeleteProgram(id_);
    id_ = std::exchange(other.id_, 0);
  }
  return *this;
}

}  // namespace app::window
