#pragma once
// A post-processing profile: at most one settings object per effect type. Volumes share a profile
// (a shared_ptr), as scenes share a profile asset.
#include <memory>
#include <vector>

#include "platform/post/effect_settings.h"

namespace post {

class PostProcessProfile {
 public:
  PostProcessProfile() = default;
  PostProcessProfile(const PostProcessProfile& other);
  PostProcessProfile& operator=(const PostProcessProfile&) = delete;

  // Adds settings of type T enabled (the switch on and overridden), as adding an effect to a
  // profile does; returns the existing ones when the profile already holds T.
  template <class T>
  T& AddSettings() {
    if (T* existing = GetSetting<T>()) return *existing;
    auto made = std::make_unique<T>();
    made->enabled.Override(true);
    T& ref = *made;
    settings_.push_back(std::move(made));
    return ref;
  }
  // The settings of type T, or null.
  template <class T>
  T* GetSetting() const {
    for (const auto& s : settings_)
      if (auto* t = dynamic_cast<T*>(s.get())) return t;
    return nullptr;
  }
  template <class T>
  bool TryGetSettings(T*& out) const {
    out = GetSetting<T>();
    return out != nullptr;
  }
  template <class T>
  bool HasSettings() const {
    return GetSetting<T>() != nullptr;
  }
  template <class T>
  void RemoveSettings() {
    std::erase_if(settings_, [](const auto& s) { return dynamic_cast<T*>(s.get()) != nullptr; });
  }

  const std::vector<std::unique_ptr<PostProcessEffectSettings>>& settings() const { return settings_; }

 private:
  std::vector<std::unique_ptr<PostProcessEffectSettings>> settings_;
};

}  // namespace post
