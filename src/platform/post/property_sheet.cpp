#include "platform/post/property_sheet.h"

namespace post {

void PropertySheet::SetFloat(std::string_view name, float value) {
  for (auto& [key, v] : floats_)
    if (key == name) {
      v = value;
      return;
    }
  floats_.emplace_back(std::string(name), value);
}

float PropertySheet::GetFloat(std::string_view name) const {
  for (const auto& [key, v] : floats_)
    if (key == name) return v;
  return 0.0f;
}

PropertySheet* PropertySheetFactory::Get(const Shader* shader) {
  if (shader == nullptr) return nullptr;
  auto it = sheets_.find(std::string_view(shader->name));
  if (it == sheets_.end()) it = sheets_.emplace(shader->name, PropertySheet(*shader)).first;
  return &it->second;
}

}  // namespace post
