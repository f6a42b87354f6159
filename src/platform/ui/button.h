#pragma once
// A clickable button.
//
// onClick keeps two kinds of listeners: scene-bound ones (set when the scene is built, the way a
// designer wires a button) and code-bound ones (AddListener at run time). A click runs the
// scene-bound listeners first, then the code-bound ones, each in the order added. RemoveListener
// removes a code-bound listener equal to the given delegate; RemoveAllListeners removes every
// code-bound listener and leaves the scene-bound ones.
//
// Copying a button (Engine::Instantiate) keeps only the scene-bound listeners, and those bound to
// an object inside the copied hierarchy call the copy's object; code-bound listeners belong to the
// code that added them and are not copied.
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/event.h"

namespace ui {

using UnityAction = engine::Delegate<void()>;

class ButtonClickedEvent {
 public:
  ButtonClickedEvent() = default;
  ButtonClickedEvent(const ButtonClickedEvent& other) : scene_(other.scene_) {}
  ButtonClickedEvent& operator=(const ButtonClickedEvent&) = delete;

  void AddListener(const UnityAction& a) { runtime_.push_back(a); }
  void RemoveListener(const UnityAction& a);
  void RemoveAllListeners() { runtime_.clear(); }
  void AddSceneListener(const UnityAction& a) { scene_.push_back(a); }
  void Invoke() const;
  std::size_t ListenerCount() const { return runtime_.size(); }
  std::size_t SceneListenerCount() const { return scene_.size(); }
  void VisitRefs(engine::RefVisitor& v);

 private:
  std::vector<UnityAction> scene_;
  std::vector<UnityAction> runtime_;
};

class Button : public engine::Behaviour<Button> {
  static inline engine::Event<Button*> clicked_;

 public:
  // Raised after each click's listeners, for every button (the click sound listens here).
  static inline engine::EventSink<Button*> onAnyClick{clicked_};

  ButtonClickedEvent onClick;
  bool interactable = true;

  // Interactable here and in every enclosing enabled CanvasGroup (up to one that ignores its parents).
  bool IsInteractable() const;
  // Why a player could not click the button now: "not active" (its object is off in the
  // hierarchy), "not enabled" (the button is off, or its OnEnable has not run yet), "not
  // interactable"; null when they could. The one rule behind Press, Pressable, the console's
  // `press` and `buttons`, and the window's clicks.
  const char* WhyNotPressable() const;
  // A click as the player makes it: only when nothing stops it (WhyNotPressable). Returns whether
  // the click happened.
  bool Press();
  void VisitRefs(engine::RefVisitor& v) override { onClick.VisitRefs(v); }
};

// The object has a Button that a player could click now (Button::WhyNotPressable is null): what
// `buttons` lists and `press` takes.
bool Pressable(const engine::GameObject& o);

}  // namespace ui
