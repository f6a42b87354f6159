/*
 * Holds shaders by name, searched linearly; adding a known name overwrites that entry in place, so
 * a name never occurs twice.
 */
#include "platform/post/shader.h"

namespace post {

void ShaderLibrary::Add(Shader shader) {
  for (Shader& s : shaders_)
    if (s.name == shader.name) {
      s = std::move(shader);
      return;
    }
  shaders_.push_back(std::move(shader));
}

const Shader* ShaderLibrary::Find(std::string_view name) const {
  for (const Shader& s : shaders_)
    if (s.name == name) return &s;
  return nullptr;
}

}  // namespace post
