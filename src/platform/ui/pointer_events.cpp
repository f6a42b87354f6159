/*
 * Delivers a pointer press or release to one object's components through a shared template that
 * picks handlers by interface and counts the calls.
 */
#include "platform/ui/pointer_events.h"

namespace ui {
namespace {

template <class Handler, class Call>
int Send(engine::GameObject& target, Call call) {
  if (!target.activeInHierarchy()) return 0;
  int n = 0;
  // Handlers may add components to the target: index, and only those there when delivery began.
  const auto& components = target.components();
  const std::size_t count = components.size();
  // The second test keeps the index in range if a handler shortens the list.
  for (std::size_t i = 0; i < count && i < components.size(); ++i) {
    engine::Component* c = components[i].get();
    // Tested just before each call, so a component disabled by an earlier handler is skipped.
    if (!c->isActiveAndEnabled()) continue;
    if (auto* h = dynamic_cast<Handler*>(c)) {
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
