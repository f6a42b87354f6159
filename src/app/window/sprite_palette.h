#pragma once
// The window host has no image files: each sprite name the scenes use stands for a flat colour.
// An Image's colour multiplies it, as a tint multiplies a sprite. Unknown names draw white.
#include <string_view>

#include "platform/engine/math.h"

namespace app::window {

engine::Color SpriteColor(std::string_view sprite);

}  // namespace app::window
