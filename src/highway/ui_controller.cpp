/*
 * Pointer handlers only set a flag, which Update turns into a ramped value. All buttons raise the
 * same static event, so a listener has to filter by type. The intro's completion is what lets the
 * gas button ramp.
 */
#include "highway/ui_controller.h"

#include "cameras/gameplay_cam_controller.h"
#include "platform/engine/engine.h"

const char* TypeName(Type type) {
  switch (type) {
    case Type::GAS: return "GAS";
    case Type::BRAKE: return "BRAKE";
    case Type::HANDLING_LEFT: return "HANDLING_LEFT";
    case Type::HANDLING_RIGHT: return "HANDLING_RIGHT";
    case Type::NOS: return "NOS";
    case Type::HEADLIGHT: return "HEADLIGHT";
  }
  return "?";
}

racing::VehicleSettings* UIController::VehicleSettings() {
  // A null result is not kept: the lookup is repeated on the next call until it succeeds.
  if (!vehicleSettingsInstance) vehicleSettingsInstance = racing::VehicleSettings::Instance();
  return vehicleSettingsInstance;
}

void UIController::OnPointerDown(const ui::PointerEventData&) { pressing = true; }

void UIController::OnPointerUp(const ui::PointerEventData&) { pressing = false; }

void UIController::OnEnable() {
  KeepWhileEnabled(GameplayCamController::onCompleteIntroGamplayCutScene.Connect(
      GameplayCamController::introGamplayCutScene::Bind<&UIController::OnIntroCutsceneCompleted>(this)));
}

void UIController::OnDisable() {
  input = 0;
  pressing = false;
}

void UIController::OnIntroCutsceneCompleted() {
  input = 0;
  pressing = false;
  isGameStarted = true;
}

void UIController::Update() {
  if (isGameStarted || type != Type::GAS) {
    const float dt = engine().time().deltaTime;
    // At sensitivity 2 a 0.1 s frame adds 0.2, so a full press takes 0.5 s. Without settings both
    // rates are 0 and the value holds.
    input = pressing ? input + dt * sensitivity() : input - dt * gravity();
    if (input < 0) input = 0;
    if (input > 1) input = 1;
  } else {
    input = 1;
  }
  if (OnInputAction.HasSubscribers()) inputAction_.Raise(type, input);
}
