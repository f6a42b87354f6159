#include "platform/engine/hook_list.h"

#include <algorithm>

namespace engine {

void HookList::Leave(Component& c) {
  std::size_t& slot = c.*slot_;
  if (slot == Component::kNoSlot) return;
  list_[slot] = {nullptr, nullptr};
  slot = Component::kNoSlot;
  hasHoles_ = true;
}

void HookList::Join() {
  if (!hasHoles_ && joining_.empty()) return;
  if (hasHoles_) std::erase_if(list_, [](const Entry& e) { return e.member == nullptr; });
  const auto byRunOrder = [](const Entry& a, const Entry& b) { return Component::RunsBefore(*a.member, *b.member); };
  const auto joined = static_cast<std::ptrdiff_t>(list_.size());
  for (Component* c : joining_) list_.push_back({c, c->RunsHooks() ? c : nullptr});
  joining_.clear();
  std::sort(list_.begin() + joined, list_.end(), byRunOrder);
  std::inplace_merge(list_.begin(), list_.begin() + joined, list_.end(), byRunOrder);
  for (std::size_t i = 0; i < list_.size(); ++i) list_[i].member->*slot_ = i;
  hasHoles_ = false;
}

}  // namespace engine
