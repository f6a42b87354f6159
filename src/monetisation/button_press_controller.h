#pragma once
// The rewarded-video button's handler.
#include "platform/engine/component.h"

class ButtonPressController : public engine::Behaviour<ButtonPressController> {
 public:
  // Asks AdManager::adinstance for a video; nothing when there is no ad manager.
  void AdBtnPressed();
};
