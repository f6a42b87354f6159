/*
 * Stores a sheet's floats and textures as name and value pairs found by linear search, and hands
 * out one sheet per shader name. Setting a known name overwrites its entry in place, which keeps
 * the first-set order.
 */
#include "platform/post/property_sheet.h"

namespace post {

namespace {

// The value stored under name in one of a sheet's lists (const or not), null when none.
template <typename List>
auto* Find(List& list, std::string_view name) {
  // decltype does not evaluate front(), so an empty list is fine; the pointer type follows the
  // list's constness.
  decltype(&list.front().second) found = nullptr;
  for (auto& [key, v] : list)
    if (key == name) {
      found = &v;
      break;
    }
  return found;
}

}  // namespace

void PropertySheet::SetFloat(std::string_view name, float value) {
  if (float* known = Find(floats_, name)) *known = value;
  else floats_.emplace_back(std::string(name), value);
}

float PropertySheet::GetFloat(std::string_view name) const {
  const float* known = Find(floats_, name);
  return known ? *known : 0.0f;
}

void PropertySheet::SetTexture(std::string_view name, const Image& image) {
  if (const Image** known = Find(textures_, name)) *known = &image;
  else textures_.emplace_back(std::string(name), &image);
}

const Image* PropertySheet::GetTexture(std::string_view name) const {
  const Image* const* known = Find(textures_, name);
  return known ? *known : nullptr;
}

PropertySheet* PropertySheetFactory::Get(const Shader* shader) {
  if (shader == nullptr) return nullptr;
  auto it = sheets_.find(std::string_view(shader->name));
  // Map nodes do not move, so sheet pointers returned earlier stay valid as more are added.
  if (it == sheets_.end()) it = sheets_.emplace(shader->name, PropertySheet(*shader)).first;
  return &it->second;
}

}  // namespace post
