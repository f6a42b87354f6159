/*
 * Resets and blends settings by listing the parameters of two objects and pairing them by index,
 * which is why both must be of the same type.
 */
#include "platform/post/effect_settings.h"

#include <typeinfo>

namespace post {

void PostProcessEffectSettings::ResetTo(const PostProcessEffectSettings& defaults) {
  assert(typeid(*this) == typeid(defaults));
  ParameterList mine, theirs;
  Parameters(mine);
  const_cast<PostProcessEffectSettings&>(defaults).Parameters(theirs);
  for (int i = 0; i < mine.size(); ++i) {
    mine[i].SetValueFrom(theirs[i]);
    mine[i].overrideState = false;
  }
}

void PostProcessEffectSettings::BlendFrom(const PostProcessEffectSettings& from, float t) {
  assert(typeid(*this) == typeid(from));
  ParameterList mine, theirs;
  Parameters(mine);
  // Parameters() only lists fields; it does not change the settings.
  const_cast<PostProcessEffectSettings&>(from).Parameters(theirs);
  for (int i = 0; i < mine.size(); ++i) {
    // A parameter that is not overridden leaves the value blended so far untouched.
    if (!theirs[i].overrideState) continue;
    // From 0 towards 2 with t 0.5 gives 1.
    mine[i].Interp(theirs[i], t);
    mine[i].overrideState = true;
  }
}

}  // namespace post
