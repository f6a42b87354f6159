#pragma once
// The garage's card for the car on show: its name, its price or "OWNED", and three bars for its top
// speed, handling and brake as the car drives now — the figures of its VehicleController, which its
// ModApplier sets from the catalogue figures and the upgrade levels, so every upgrade shows at once.
// A bar is full at the best figure any catalogue car reaches at the top upgrade level.
//
// The card follows MainMenuHandler::Instance(): each frame it compares the shown car's index and
// figures with what it shows and reads the car's ownership again after an int write of a key that
// ends in "Owned" (a purchase). Texts are rebuilt only on a change, so a warm frame allocates nothing.
#include <string>
#include <string_view>

#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace ui {
class Slider;
class Text;
}  // namespace ui

class GarageCarInfo : public engine::Behaviour<GarageCarInfo> {
 public:
  engine::Ref<ui::Text> carName;
  engine::Ref<ui::Text> carPrice;  // "<price> COINS", or "OWNED"
  engine::Ref<ui::Slider> speedBar, handlingBar, brakeBar;

  // A catalogue name as the player reads it: "NightRunner" reads "NIGHT RUNNER".
  static std::string DisplayName(std::string_view templateName);

  void OnEnable() override;
  void Start() override;
  void Update() override;
  void VisitRefs(engine::RefVisitor& v) override;

 private:
  void OnPrefsSetInt(const std::string& key, int value);
  void ShowCard(int index);

  float bestSpeed_ = 0, bestHandling_ = 0, bestBrake_ = 0;  // 0: an empty bar
  int shownIndex_ = -1;
  bool ownershipChanged_ = false;
};
