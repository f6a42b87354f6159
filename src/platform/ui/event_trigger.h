#pragma once
// Turns pointer down and up on its object into scene-bound actions, the way a designer wires a
// drag area to operations of another component without writing a handler class for it.
//
// Each event keeps the same two kinds of listeners as a button's click (scene-bound first, then
// code-bound; see ButtonClickedEvent), and copying the trigger keeps the scene-bound ones only.
// The event data is not passed on: a listener that needs the pointer reads it from the
// application's pointerPosition.
#include "platform/engine/component.h"
#include "platform/ui/button.h"
#include "platform/ui/pointer_events.h"

namespace ui {

class EventTrigger : public engine::Behaviour<EventTrigger>, public IPointerDownHandler, public IPointerUpHandler {
 public:
  ButtonClickedEvent onPointerDown;
  ButtonClickedEvent onPointerUp;

  void OnPointerDown(const PointerEventData&) override { onPointerDown.Invoke(); }
  void OnPointerUp(const PointerEventData&) override { onPointerUp.Invoke(); }
  void VisitRefs(engine::RefVisitor& v) override {
    onPointerDown.VisitRefs(v);
    onPointerUp.VisitRefs(v);
  }
};

}  // namespace ui
