#pragma once
// A property sheet: the shader a draw uses, the named floats it reads and the named images it reads
// beside the draw's source (a bloom's glow while it composites the frame). The factory keeps one
// sheet per shader for the stack's life (keyed by the shader's name), so renderers ask for it every
// frame and set their properties on the same sheet; once a sheet has seen a name, setting it again
// allocates nothing. A sheet holds its images by pointer: the renderer that sets one keeps it alive
// (its own intermediates) until the draws have run.
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/post/image.h"
#include "platform/post/shader.h"

namespace post {

class PropertySheet {
 public:
  explicit PropertySheet(const Shader& shader) : shader_(&shader) {}

  const Shader& shader() const { return *shader_; }
  void SetFloat(std::string_view name, float value);
  // 0 for a float never set, as a shader property left at its default.
  float GetFloat(std::string_view name) const;
  // Every float set so far, in the order first set.
  const std::vector<std::pair<std::string, float>>& floats() const { return floats_; }

  void SetTexture(std::string_view name, const Image& image);
  // Null for a texture never set.
  const Image* GetTexture(std::string_view name) const;
  // Every texture set so far, in the order first set.
  const std::vector<std::pair<std::string, const Image*>>& textures() const { return textures_; }

 private:
  const Shader* shader_;
  std::vector<std::pair<std::string, float>> floats_;
  std::vector<std::pair<std::string, const Image*>> textures_;
};

class PropertySheetFactory {
 public:
  // The sheet of shader, made on first request; null for a null shader (one not found).
  PropertySheet* Get(const Shader* shader);
  std::size_t size() const { return sheets_.size(); }

 private:
  std::map<std::string, PropertySheet, std::less<>> sheets_;
};

}  // namespace post
