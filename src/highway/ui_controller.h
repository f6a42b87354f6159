#pragma once
// One on-screen touch button of the highway HUD, turned into a smooth value between 0 and 1.
// While a pointer is down the value rises at the vehicle settings' button sensitivity, once it
// lifts it falls at their button gravity (units per second of scaled game time), clamped to 0..1;
// every frame every enabled button raises OnInputAction(type, input), changed or not.
//
//   | phase                      | GAS button        | other buttons |
//   |----------------------------|-------------------|---------------|
//   | before the intro completes | input pinned at 1 | ramp          |
//   | after (isGameStarted)      | ramp              | ramp          |
// The completion resets input and pressing; isGameStarted is never cleared. Disabling a button
// releases it (input 0, not pressed) and stops its events.
#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/racing/touch_button.h"
#include "platform/racing/vehicle_settings.h"
#include "platform/ui/pointer_events.h"

enum class Type { GAS = 0, BRAKE = 1, HANDLING_LEFT = 2, HANDLING_RIGHT = 3, NOS = 4, HEADLIGHT = 5 };

// "GAS", "BRAKE", … : the names the HUD's button objects carry.
const char* TypeName(Type type);

class UIController : public engine::Behaviour<UIController, racing::TouchButton>,
                     public ui::IPointerDownHandler,
                     public ui::IPointerUpHandler {
  static inline engine::Event<Type, float> inputAction_;

 public:
  using inputAction = engine::Delegate<void(Type, float)>;
  static inline engine::EventSink<Type, float> OnInputAction{inputAction_};

  racing::VehicleSettings* vehicleSettingsInstance = nullptr;
  float input = 0;
  Type type = Type::GAS;
  bool pressing = false;
  bool isGameStarted = false;

  void OnPointerDown(const ui::PointerEventData& eventData) override;
  void OnPointerUp(const ui::PointerEventData& eventData) override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void OnIntroCutsceneCompleted();

  float Value() const override { return input; }

 private:
  racing::VehicleSettings* VehicleSettings();
  float sensitivity() { return VehicleSettings() ? VehicleSettings()->buttonSensitivity : 0; }
  float gravity() { return VehicleSettings() ? VehicleSettings()->buttonGravity : 0; }
};
