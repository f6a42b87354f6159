#include "app/window/gpu_post.h"

#include <algorithm>
#include <stdexcept>

namespace app::window {

namespace {

constexpr const char* kPreamble = R"(#version 300 es
precision highp float;
precision highp int;
uniform sampler2D _MainTex;
uniform vec2 _MainTex_Size;
in vec2 uv;
out vec4 fragColor;
)";

}  // namespace

GpuPost::GpuPost() {
  glGenVertexArrays(1, &emptyVertexArray_);
  passes_.reserve(8);
}

GpuPost::~GpuPost() { glDeleteVertexArrays(1, &emptyVertexArray_); }

void GpuPost::Apply(post::PostProcessStack& stack, const RenderTarget& world, GLuint output, int width, int height) {
  world_ = &world;
  output_ = output;
  width_ = width;
  height_ = height;
  source_.width = destination_.width = width;
  source_.height = destination_.height = height;
  stack.Render(source_, destination_, false, *this);
}

GLuint GpuPost::TextureOf(const post::Image* image) {
  if (image == &source_) return world_->texture();
  for (Temporary& t : temporaries_)
    if (t.image == image) return t.target.texture();
  return 0;
}

GLuint GpuPost::FramebufferOf(const post::Image* image) {
  if (image == &destination_) return output_;
  if (image == &source_) return world_->framebuffer();
  for (Temporary& t : temporaries_)
    if (t.image == image || t.image == nullptr) {
      t.image = image;
      t.target.Resize(width_, height_, false);
      return t.target.framebuffer();
    }
  throw std::runtime_error("post-processing: more intermediate images than the GPU stack keeps");
}

GpuPost::Pass& GpuPost::PassFor(const post::Shader& shader, int index, post::GpuPass source) {
  auto it = passes_.find(source);
  if (it != passes_.end()) return it->second;
  Pass pass;
  pass.program = GlProgram(shader.name + " pass " + std::to_string(index), kFullScreenVertexShader,
                           std::string(kPreamble) + source);
  pass.size = pass.program.Uniform("_MainTex_Size");
  return passes_.emplace(source, std::move(pass)).first->second;
}

void GpuPost::Execute(post::CommandList& draws) {
  for (const post::BlitCommand& c : draws.commands()) {
    const GLuint target = FramebufferOf(c.destination);
    const GLuint texture = TextureOf(c.source);
    const post::Shader* shader = c.sheet ? &c.sheet->shader() : nullptr;
    const post::GpuPass glsl = shader && c.pass >= 0 && c.pass < static_cast<int>(shader->gpuPasses.size())
                                   ? shader->gpuPasses[static_cast<std::size_t>(c.pass)]
                                   : nullptr;
    if (!glsl || !texture) {
      // No GPU version of this pass: the frame goes on unchanged.
      Copy(*c.source, *c.destination);
      continue;
    }
    Pass& pass = PassFor(*shader, c.pass, glsl);
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glViewport(0, 0, width_, height_);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glUseProgram(pass.program.id());
    glUniform2f(pass.size, static_cast<float>(width_), static_cast<float>(height_));
    for (const auto& [name, value] : c.sheet->floats()) {
      auto known = std::find_if(pass.floats.begin(), pass.floats.end(), [&](const auto& f) { return f.first == name; });
      if (known == pass.floats.end())
        known = pass.floats.insert(pass.floats.end(), {name, pass.program.Uniform(name.c_str())});
      if (known->second >= 0) glUniform1f(known->second, value);
    }
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glBindVertexArray(emptyVertexArray_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
  }
  draws.Clear();
}

void GpuPost::Copy(const post::Image& source, post::Image& destination) {
  const GLuint from = FramebufferOf(&source), to = FramebufferOf(&destination);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
  glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, to);
}

}  // namespace app::window
