/*
 * Decides whether a button can be clicked and runs the click: Press asks WhyNotPressable, which
 * checks the enclosing groups through IsInteractable, then invokes onClick and last raises the
 * event shared by all buttons.
 */
#include "platform/ui/button.h"

#include <algorithm>

#include "platform/engine/game_object.h"
#include "platform/ui/widgets.h"

namespace ui {

// Drops only the first match, so a delegate added twice needs two calls; without a match nothing
// changes.
void ButtonClickedEvent::RemoveListener(const UnityAction& a) {
  auto it = std::find(runtime_.begin(), runtime_.end(), a);
  if (it != runtime_.end()) runtime_.erase(it);
}

void ButtonClickedEvent::VisitRefs(engine::RefVisitor& v) {
  for (UnityAction& a : scene_) {
    engine::Object* target = a.target();
    if (!target) continue;
    engine::Object* mapped = v.Map(target);
    if (mapped != target) a = a.Rebound(mapped);
  }
}

void ButtonClickedEvent::Invoke() const {
  // Listeners may rebind the button while it runs; run over copies.
  std::vector<UnityAction> scene = scene_;
  // A listener added during the click waits for the next one, and one removed during it still
  // runs.
  std::vector<UnityAction> runtime = runtime_;
  for (const auto& a : scene) a();
  for (const auto& a : runtime) a();
}

bool Button::IsInteractable() const {
  if (!interactable) return false;
  for (const engine::Transform* t = &transform(); t; t = t->parent()) {
    auto* group = t->gameObject().GetComponent<CanvasGroup>();
    // A disabled group neither blocks the button nor ends the walk; an enabled one that ignores
    // its parents still applies its own flag first.
    if (group && group->enabled()) {
      if (!group->interactable) return false;
      if (group->ignoreParentGroups) break;
    }
  }
  return true;
}

const char* Button::WhyNotPressable() const {
  if (!gameObject().activeInHierarchy()) return "not active";
  if (!isActiveAndEnabled()) return "not enabled";
  if (!IsInteractable()) return "not interactable";
  return nullptr;
}

bool Button::Press() {
  if (WhyNotPressable()) return false;
  onClick.Invoke();
  clicked_.Raise(this);
  return true;
}

bool Pressable(const engine::GameObject& o) {
  const auto* button = o.GetComponent<Button>();
  return button && !button->WhyNotPressable();
}

}  // namespace ui
