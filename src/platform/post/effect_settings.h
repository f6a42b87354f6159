#pragma once
// The base of every effect's settings: an overridable enabled switch, an active mark, and the
// list of parameters that volumes blend.
//
// active: settings marked inactive take no part in blending, as if their profile did not hold them.
// Derived types list their own parameters in OwnParameters() (Parameters() puts them after the
// enabled switch) and answer the stack's enabled test in IsEnabledAndSupported() (the base
// answers with the enabled switch).
#include <memory>

#include "platform/post/parameter.h"

namespace post {

class PostProcessEffectSettings {
 public:
  bool active = true;
  BoolParameter enabled{false};

  virtual ~PostProcessEffectSettings() = default;
  virtual std::unique_ptr<PostProcessEffectSettings> Clone() const = 0;
  // Every parameter that volumes blend: the enabled switch, then the type's own.
  void Parameters(ParameterList& list) {
    list(enabled);
    OwnParameters(list);
  }
  // Whether the stack runs the effect with these (blended) settings.
  virtual bool IsEnabledAndSupported() const { return enabled.value; }

  // Every parameter to the values of defaults (same type), override switches off.
  void ResetTo(const PostProcessEffectSettings& defaults);
  // Blends the overridden parameters of from into these by t, switching their overrides on.
  void BlendFrom(const PostProcessEffectSettings& from, float t);

 protected:
  // The type's own parameters in declaration order (none unless overridden).
  virtual void OwnParameters(ParameterList& /*list*/) {}

  PostProcessEffectSettings() = default;
  PostProcessEffectSettings(const PostProcessEffectSettings&) = default;
  PostProcessEffectSettings& operator=(const PostProcessEffectSettings&) = default;
};

// CRTP helper giving a settings type its Clone.
template <class Derived>
class EffectSettings : public PostProcessEffectSettings {
 public:
  std::unique_ptr<PostProcessEffectSettings> Clone() const override {
    return std::make_unique<Derived>(static_cast<const Derived&>(*this));
  }
};

}  // namespace post
