/*
 * Keeps a slider's value within its limits, even when minValue exceeds maxValue.
 */
#include "platform/ui/widgets.h"

#include <algorithm>

namespace ui {

void Slider::SetValue(float v) { value_ = std::clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue)); }

}  // namespace ui
