#pragma once
// Identity of engine objects and weak references to them.
//
// Every GameObject and Component is an Object with a life token. A Ref<T> is a weak handle: it reads
// as absent (null) once the engine has removed the object at the end of the frame in which it was
// destroyed, and likewise once the engine that owned it is gone. Refs are main-thread values.
#include <memory>

namespace engine {

class Object;

struct LifeToken {
  Object* object;
};

class Object {
 public:
  Object() : token_(std::make_shared<LifeToken>(LifeToken{this})) {}
  // A copy is a new object with its own identity.
  Object(const Object&) : Object() {}
  Object& operator=(const Object&) { return *this; }
  virtual ~Object() = default;

  std::weak_ptr<LifeToken> Token() const { return token_; }
  // True between Engine::Destroy and the object's removal at the end of the frame.
  bool IsPendingDestroy() const { return pendingDestroy_; }

 private:
  friend class Engine;
  std::shared_ptr<LifeToken> token_;
  bool pendingDestroy_ = false;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* object) { Reset(object); }
  Ref(T& object) { Reset(&object); }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) {
    Reset(other.Get());
  }

  T* Get() const { return token_.expired() ? nullptr : object_; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  void Reset(T* object = nullptr) {
    object_ = object;
    token_ = object ? static_cast<const Object*>(object)->Token() : std::weak_ptr<LifeToken>();
  }
  friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
  friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

 private:
  T* object_ = nullptr;
  std::weak_ptr<LifeToken> token_;
};

}  // namespace engine
