#pragma once
// The racing template's build settings: the main-menu music and the test-money switch. One per
// engine; the test-money switch comes from the setting "testMoney" (false when not declared).
#include <string>
#include <vector>

#include "platform/engine/engine.h"

namespace racing {

class TemplateSettings {
 public:
  explicit TemplateSettings(engine::Engine& e);
  TemplateSettings(const TemplateSettings&) = delete;
  TemplateSettings& operator=(const TemplateSettings&) = delete;

  // The settings of the current engine.
  static TemplateSettings& Instance();

  std::vector<std::string> mainMenuClips;  // clip names; the menu plays one picked at random
  bool testMoney = false;                  // first-run balance of 1000000 instead of 5000
};

}  // namespace racing
