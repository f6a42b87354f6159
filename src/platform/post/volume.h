#pragma once
// A post-processing volume: a profile of effect settings and the weight it blends with. Every
// volume is global (it covers the whole scene); volumes blend in ascending priority (ties: the one
// enabled first goes first), each moving the overridden parameters by its weight (0..1).
// A volume takes part while it is enabled and active; copies share the profile.
#include <cstdint>
#include <memory>

#include "platform/engine/component.h"
#include "platform/post/profile.h"

namespace post {

class PostProcessVolume : public engine::Behaviour<PostProcessVolume> {
 public:
  std::shared_ptr<PostProcessProfile> sharedProfile;
  float weight = 1;
  float priority = 0;

  PostProcessProfile* profile() const { return sharedProfile.get(); }

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PostProcessStack;
  std::uint64_t enabledSequence_ = 0;
};

}  // namespace post
