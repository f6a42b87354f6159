#pragma once
// Settings of a test engine for the start-up components: the application version and the values
// the remote-configuration defaults are made of.
#include <string>

#include "platform/engine/settings.h"

namespace startup_test {

inline constexpr const char* kOurVersion = "1.4.2";

inline engine::Settings TestSettings(bool developmentBuild = false) {
  engine::Settings s;
  s.Declare("applicationVersion", std::string(kOurVersion));
  s.Declare("developmentBuild", developmentBuild);
  s.Declare("websiteUrl", std::string("https://www.vexlomstudio.com/"));
  s.Declare("primaryAdsGameId", std::string("4718253"));
  s.Declare("taskThreads", 2);
  return s;
}

}  // namespace startup_test
