/*
 * Keeps a hook's components in run order: leaving only nulls entries, so other slots stay valid,
 * while joining closes holes, merges newcomers and renumbers every slot.
 */
#include "platform/engine/hook_list.h"

#include <algorithm>

namespace engine {

void HookList::Leave(Component& c) {
  std::size_t& slot = c.*slot_;
  if (slot == Component::kNoSlot) return;
  // An entry that was already null is absent from an up-to-date live_, so no repacking is needed.
  if (running_[slot] != nullptr) ++revision_;
  members_[slot] = running_[slot] = nullptr;
  slot = Component::kNoSlot;
  hasHoles_ = true;
}

void HookList::Join() {
  if (!NeedsJoin()) return;
  // Holes must go before the merge, because its comparator dereferences both pointers.
  if (hasHoles_) std::erase(members_, nullptr);
  const auto byRunOrder = [](const Component* a, const Component* b) { return Component::RunsBefore(*a, *b); };
  const auto joined = static_cast<std::ptrdiff_t>(members_.size());
  members_.insert(members_.end(), joining_.begin(), joining_.end());
  joining_.clear();
  std::sort(members_.begin() + joined, members_.end(), byRunOrder);
  std::inplace_merge(members_.begin(), members_.begin() + joined, members_.end(), byRunOrder);
  running_.resize(members_.size());
  for (std::size_t i = 0; i < members_.size(); ++i) {
    Component* c = members_[i];
    c->*slot_ = i;
    running_[i] = c->RunsHooks() ? c : nullptr;
  }
  live_.reserve(members_.size());  // so packing during a frame never allocates
  hasHoles_ = false;
  ++revision_;
}

void HookList::PackLive() {
  live_.clear();
  for (Component* c : running_)
    if (c) live_.push_back(c);
  liveRevision_ = revision_;
}

}  // namespace engine
