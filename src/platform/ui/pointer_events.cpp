#include "platform/ui/pointer_events.h"

namespace ui {
namespace {

template <class Handler, class Call>
int Send(engine::GameObject& target, Call call) {
  if (!target.activeInHierarchy()) return 0;
  int n = 0;
  for (const auto& c : target.components()) {
    if (!c->isActiveAndEnabled()) continue;
    if (auto* h = dynamic_cast<Handler*>(c.get())) {
      call(*h);
      ++n;
    }
  }
  return n;
}

}  // namespace

int SendPointerDown(engine::GameObject& target, const PointerEventData& data) {
  return Send<IPointerDownHandler>(target, [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
}

int SendPointerUp(engine::GameObject& target, const PointerEventData& data) {
  return Send<IPointerUpHandler>(target, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
}

}  // namespace ui
