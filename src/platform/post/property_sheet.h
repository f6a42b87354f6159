#pragma once
// A property sheet: the shader a draw uses and the named floats it reads. The factory keeps one
// sheet per shader for the stack's life (keyed by the shader's name), so renderers ask for it every
// frame and set their floats on the same sheet; once a sheet has seen a float's name, setting it
// again allocates nothing.
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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

 private:
  const Shader* shader_;
  std::vector<std::pair<std::string, float>> floats_;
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
