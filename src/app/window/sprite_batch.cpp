/*
 * Collects quads on the CPU and draws them in one indexed call. Begin empties the list and sets
 * the target size, Quad appends four corners, and End uploads the vertices and draws them in the
 * order they were added, so later quads cover earlier ones. The GPU buffers are created empty and
 * only get storage in End, when a frame holds more quads than they have room for.
 */
#include "app/window/sprite_batch.h"

#include <algorithm>
#include <cstddef>

namespace app::window {

namespace {

// Maps pixels to clip space and flips y, as GL's y points up: on a 540 wide target x = 0, 270, 540
// become -1, 0, 1, while y = 0 becomes 1, the top edge.
constexpr const char* kVertex = R"(#version 300 es
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColour;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColour;
void main() {
  vUv = aUv;
  vColour = aColour;
  gl_Position = vec4(aPosition.x / uScreen.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

constexpr const char* kFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColour;
uniform sampler2D uAtlas;
out vec4 fragColor;
void main() { fragColor = vec4(vColour.rgb, vColour.a * texture(uAtlas, vUv).r); }
)";

}  // namespace

SpriteBatch::SpriteBatch() : program_("ui", kVertex, kFragment) {
  screen_ = program_.Uniform("uScreen");
  glGenVertexArrays(1, &vertexArray_);
  glGenBuffers(1, &buffer_);
  glGenBuffers(1, &indexBuffer_);
  vertices_.reserve(4096);
}

SpriteBatch::~SpriteBatch() {
  glDeleteBuffers(1, &buffer_);
  glDeleteBuffers(1, &indexBuffer_);
  glDeleteVertexArrays(1, &vertexArray_);
}

void SpriteBatch::Begin(int width, int height) {
  vertices_.clear();
  width_ = width;
  height_ = height;
}

void SpriteBatch::Quad(float x, float y, float w, float h, float u0, float v0, float u1, float v1, Rgba8 colour) {
  // Drops quads that would show nothing, such as a slider's fill at its minimum.
  if (colour.a == 0 || w <= 0 || h <= 0) return;
  vertices_.push_back({x, y, u0, v0, colour});
  vertices_.push_back({x + w, y, u1, v0, colour});
  vertices_.push_back({x + w, y + h, u1, v1, colour});
  vertices_.push_back({x, y + h, u0, v1, colour});
}

void SpriteBatch::End(GLuint atlasTexture) {
  if (vertices_.empty() || width_ <= 0 || height_ <= 0) return;
  const std::size_t quads = vertices_.size() / 4;
  // The vertex array goes first because it records the element buffer binding and the attribute
  // pointers set below.
  glBindVertexArray(vertexArray_);
  glBindBuffer(GL_ARRAY_BUFFER, buffer_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
  // With room for 10 quads, an 11th raises it to 20. Quad 1 gets indices 4, 5, 6, 4, 6, 7: two
  // triangles sharing a diagonal.
  if (quads > bufferQuads_) {
    // Grows by doubling, rarely: the index list is the same for every frame.
    bufferQuads_ = std::max<std::size_t>(quads, bufferQuads_ * 2);
    std::vector<std::uint32_t> indices;
    indices.reserve(bufferQuads_ * 6);
    for (std::uint32_t q = 0; q < bufferQuads_; ++q)
      for (std::uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(q * 4 + k);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                 indices.data(), GL_STATIC_DRAW);
    // Null data only reserves storage; the vertices are copied in below on every draw.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bufferQuads_ * 4 * sizeof(Vertex)), nullptr,
                 GL_STREAM_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<const void*>(offsetof(Vertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<const void*>(offsetof(Vertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, colour)));
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)), vertices_.data());
  glViewport(0, 0, width_, height_);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Alpha has its own source factor, so a half-transparent quad over an opaque pixel leaves alpha
  // at 0.5 + 1 × 0.5 = 1 rather than 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(program_.id());
  glUniform2f(screen_, static_cast<float>(width_), static_cast<float>(height_));
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, atlasTexture);
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quads * 6), GL_UNSIGNED_INT, nullptr);
  // Unbound so that a later element buffer binding elsewhere cannot change this vertex array.
  glBindVertexArray(0);
  glDisable(GL_BLEND);
}

}  // namespace app::window
