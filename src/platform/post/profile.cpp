/*
 * Copies a profile by cloning each settings object, so the copy shares none with the original.
 */
#include "platform/post/profile.h"

namespace post {

PostProcessProfile::PostProcessProfile(const PostProcessProfile& other) {
  settings_.reserve(other.settings_.size());
  for (const auto& s : other.settings_) settings_.push_back(s->Clone());
}

}  // namespace post
