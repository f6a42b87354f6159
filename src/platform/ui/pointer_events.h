#pragma once
// Pointer down/up delivered to the components of an object that handle them.
#include "platform/engine/game_object.h"
#include "platform/engine/math.h"

namespace ui {

struct PointerEventData {
  engine::Vector2 position;
  int pointerId = 0;
};

class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(const PointerEventData& data) = 0;
};

class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(const PointerEventData& data) = 0;
};

// Sends the event to every enabled handler on the object when it is active; returns how many got it.
int SendPointerDown(engine::GameObject& target, const PointerEventData& data = {});
int SendPointerUp(engine::GameObject& target, const PointerEventData& data = {});

}  // namespace ui
