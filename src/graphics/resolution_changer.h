#pragma once
// Frame rate for every build, and the debug performance panel of development builds.
//
// Created: sets the engine's target frame rate to targetFPS (every build). Outside a development
// build it hides debugPanel and does nothing more, ever: "ShowFPS" is then neither written nor
// read. In a development build it writes 0 to "ShowFPS" when absent; just before its first frame
// it applies "ShowFPS" (FPSCheck), fills the screen line, the system-information block and the
// tier line ("Hardware: TIER2"); each frame it refreshes the screen line ("Screen: 1080x1920"),
// without allocating once the text has grown to its length.
//
//   | stored "ShowFPS" | FPSOnClick writes | fpsButton colour | overlay object |
//   |------------------|-------------------|------------------|----------------|
//   | 0                | 1                 | disabledColor    | hidden         |
//   | 1                | 0                 | enabledColor     | shown          |
//   | anything else    | nothing           | left as it is    | left as it is  |
// With no overlay instance the button still flips the value and its colour.
// The development-build flag is read each time, as every debug-only feature does.
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/ui/button.h"
#include "platform/ui/widgets.h"

namespace engine {
struct SystemInfo;
}

class ResolutionChanger : public engine::Behaviour<ResolutionChanger> {
 public:
  int targetFPS = -1;  // -1: the platform's default rate
  engine::Ref<engine::GameObject> debugPanel;
  engine::Color enabledColor = engine::Color::White();
  engine::Color disabledColor = engine::Color::White();
  engine::Ref<ui::Button> fpsButton;
  engine::Ref<ui::Text> hardwareTier;
  engine::Ref<ui::Text> screenResolution;
  engine::Ref<ui::Text> systemInfo;

  void FPSOnClick();
  void ScreenResolutionCheck();

  void Awake() override;
  void Start() override;
  void Update() override { ScreenResolutionCheck(); }
  void VisitRefs(engine::RefVisitor& v) override {
    v(debugPanel);
    v(fpsButton);
    v(hardwareTier);
    v(screenResolution);
    v(systemInfo);
  }

  // The block SystemInfoSet writes, from the engine's answers.
  static std::string SystemInfoText(const engine::SystemInfo& info);
  // "TIER1".."TIER3" for the engine's tiers 0..2; another value prints as its number.
  static std::string TierName(int engineTier);

 private:
  bool IsDebugBuild() const;
  void FPSCheck();
  void SystemInfoSet();
};
