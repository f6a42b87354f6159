#pragma once
// What the touch-input component reads of an on-screen touch button: its current value, 0 to 1.
// The game's touch buttons implement it.
#include "platform/engine/component.h"
#include "platform/engine/execution_order.h"

namespace racing {

class TouchButton : public engine::Component {
 public:
  static constexpr int kExecutionOrder = engine::execution_order::kTouchButtons;
  virtual float Value() const = 0;
};

}  // namespace racing
