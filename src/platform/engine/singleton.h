#pragma once
// The one live instance of a scene-singleton component, held per engine.
//
// A game class that must have a static accessor (`Instance()`, `adinstance` …) keeps its instance
// here instead of in a process-wide static: each Engine has its own slot (an Extension), so a test
// that makes a new engine starts with no instance and needs no reset, and the instance of an engine
// that is gone can never be read. The slot is a Ref, so an instance destroyed with its scene reads
// as absent and the next scene's component takes over.
//
// The policy for a second live instance is chosen once per class, as the template argument:
//
//   | policy            | Claim by a second component while the first lives            |
//   |-------------------|--------------------------------------------------------------|
//   | KeepFirst         | the first stays Instance; the newcomer's object is destroyed |
//   |                   | (deferred, as every Destroy) and Claim returns false         |
//   | KeepFirstSpareRest| the first stays Instance; the newcomer lives on as an        |
//   |                   | ordinary component and Claim returns false                   |
//   | ReplaceWithLatest | the newcomer becomes Instance; Claim returns true            |
//
// Claim does not stop the caller: code after it still runs (some classes finish their creation
// steps even as a duplicate). Main thread only.
//
//   class GameplayCamController : public engine::Behaviour<GameplayCamController> {
//     using Singleton = engine::SceneSingleton<GameplayCamController, engine::DuplicatePolicy::KeepFirst>;
//    public:
//     static GameplayCamController* Instance() { return Singleton::Get(); }
//     void Awake() override { Singleton::Claim(*this); ... }
//   };
//
// The game's scene singletons and their policies:
//   KeepFirst           FirebaseHelper::FirebaseHelperController, MainMenuHandler
//   KeepFirstSpareRest  FadeManager (instance)
//   ReplaceWithLatest   AdManager (adinstance), IAPManager, IAPModal
#include "platform/engine/engine.h"
#include "platform/engine/object.h"

namespace engine {

enum class DuplicatePolicy { KeepFirst, KeepFirstSpareRest, ReplaceWithLatest };

template <class T, DuplicatePolicy Policy>
class SceneSingleton {
 public:
  // The live instance of the current engine; null with no engine, before the first Claim, or once
  // the instance has been removed.
  static T* Get() {
    Engine* engine = Engine::TryCurrent();
    return engine ? engine->Extension<Slot>().instance.Get() : nullptr;
  }

  // Registers self as the instance of its engine under the class's policy; true when self is
  // Instance afterwards.
  static bool Claim(T& self) {
    Slot& slot = self.engine().template Extension<Slot>();
    T* current = slot.instance.Get();
    if (current == &self) return true;
    if (Policy != DuplicatePolicy::ReplaceWithLatest && current && !current->IsPendingDestroy() &&
        !current->gameObject().IsPendingDestroy()) {
      if (Policy == DuplicatePolicy::KeepFirst) self.engine().Destroy(self.gameObject());
      return false;
    }
    slot.instance.Reset(&self);
    return true;
  }

  // Forgets self if it is the instance (for a component that stops serving before it is removed).
  static void Release(T& self) {
    Slot& slot = self.engine().template Extension<Slot>();
    if (slot.instance.Get() == &self) slot.instance.Reset();
  }

  // Makes instance its engine's instance whatever the policy (for a class whose accessor has a
  // setter); null forgets the current engine's instance.
  static void Set(T* instance) {
    Engine* engine = instance ? &instance->engine() : Engine::TryCurrent();
    if (engine) engine->template Extension<Slot>().instance.Reset(instance);
  }

  // For a class whose accessor is spelled as a static field (`AdManager::adinstance.Get()`): an
  // empty, constant stand-in that reads the current engine's slot, so the field holds no state.
  //   static constexpr Singleton::Field adinstance{};
  struct Field {
    T* Get() const { return SceneSingleton::Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
  };

 private:
  struct Slot {
    explicit Slot(Engine&) {}
    Ref<T> instance;
  };
};

}  // namespace engine
