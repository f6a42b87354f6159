/*
 * Enters the volume in the engine's PostProcessStack when it is enabled and takes it out again
 * when it is disabled.
 */
#include "platform/post/volume.h"

#include "platform/engine/engine.h"
#include "platform/post/post_process_stack.h"

namespace post {

void PostProcessVolume::OnEnable() { engine().Extension<PostProcessStack>().AddVolume(*this); }

void PostProcessVolume::OnDisable() { engine().Extension<PostProcessStack>().RemoveVolume(*this); }

}  // namespace post
