#include "platform/engine/hook_list.h"

#include <algorithm>

namespace engine {

void HookList::Leave(Component& c) {
  std::size_t& slot = c.*slot_;
  if (slot == Component::kNoSlot) return;
  list_[slot] = nullptr;
  slot = Component::kNoSlot;
  hasHoles_ = true;
}

void HookList::Join() {
  if (!hasHoles_ && joining_.empty()) return;
  if (hasHoles_) std::erase(list_, nullptr);
  const auto byRunOrder = [](const Component* a, const Component* b) { return Component::RunsBefore(*a, *b); };
  const auto joined = static_cast<std::ptrdiff_t>(list_.size());
  list_.insert(list_.end(), joining_.begin(), joining_.end());
  joining_.clear();
  std::sort(list_.begin() + joined, list_.end(), byRunOrder);
  std::inplace_merge(list_.begin(), list_.begin() + joined, list_.end(), byRunOrder);
  for (std::size_t i = 0; i < list_.size(); ++i) list_[i]->*slot_ = i;
  hasHoles_ = false;
}

}  // namespace engine
