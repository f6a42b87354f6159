/*
 * Flattens the object tree into a list of coloured boxes, walking depth first from each root.
 * Every call rebuilds the list from the current transforms and materials, so nothing carries over
 * between frames.
 */
#include "app/window/drawable_boxes.h"

#include "platform/engine/renderer.h"

namespace app::window {

namespace {

void AddBoxes(const engine::GameObject& o, std::vector<DrawBox>& out) {
  // An inactive object ends the walk for its whole subtree, whereas a disabled renderer below
  // skips only its own box and the children are still visited.
  if (!o.activeInHierarchy()) return;
  for (const auto& component : o.components()) {
    const auto* renderer = dynamic_cast<const engine::Renderer*>(component.get());
    if (!renderer || !renderer->enabled()) continue;
    // The first material colours the box; a shared one (a tail light's) shows every change to it.
    const engine::Material* m = renderer->sharedMaterial();
    DrawBox box;
    box.color = m && m->HasProperty("_Color") ? m->GetColor("_Color") : engine::Color::White();
    box.emission = m && m->HasProperty("_EmissionColor") ? m->GetColor("_EmissionColor") : engine::Color::Black();
    const engine::Vector3 lo = renderer->localBounds.Min();
    const engine::Vector3 hi = renderer->localBounds.Max();
    const engine::Transform& t = o.transform();
    // Each bit of i picks one side: corner 5, binary 101, takes the high x, the low y and the high
    // z.
    for (int i = 0; i < 8; ++i)
      box.corners[static_cast<std::size_t>(i)] =
          t.TransformPoint({i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z});
    out.push_back(box);
  }
  for (const engine::Transform* child : o.transform().children()) AddBoxes(child->gameObject(), out);
}

}  // namespace

void CollectBoxes(const engine::Engine& e, std::vector<DrawBox>& out) {
  out.clear();
  e.ForEachRootObject([&out](const engine::GameObject& root) { AddBoxes(root, out); });
}

}  // namespace app::window
