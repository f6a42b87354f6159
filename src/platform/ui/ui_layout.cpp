/*
 * Flattens the active canvases and their subtrees into one list of pixel rectangles, then answers
 * hit queries from it. Build fills the list in drawing order through the recursive Add, which
 * hands rectangle, alpha and raycast state down the tree; HitTest walks the list backwards and
 * CoverOf builds on HitTest. The queries use rectangles from the last Build but look at the
 * widgets afresh through unowned object pointers, so the laid-out objects must still exist.
 */
#include "platform/ui/ui_layout.h"

#include <algorithm>

#include "platform/ui/canvas_scaler.h"
#include "platform/ui/widgets.h"

namespace ui {

namespace {

// Dereferences the Canvas unchecked, so pass only objects already known to carry one, as Build
// does.
int SortingOrder(const engine::GameObject* o) { return o->GetComponent<Canvas>()->sortingOrder; }

bool IsGraphic(const engine::GameObject& o) {
  auto on = [](const auto* c) { return c && c->enabled(); };
  return on(o.GetComponent<Image>()) || on(o.GetComponent<Text>()) || on(o.GetComponent<Slider>());
}

}  // namespace

void UiLayout::Build(const engine::Engine& e, int width, int height) {
  items_.clear();
  canvases_.clear();
  e.ForEachRootObject([this](engine::GameObject& root) {
    auto* canvas = root.GetComponent<Canvas>();
    if (canvas && canvas->enabled() && root.activeInHierarchy()) canvases_.push_back(&root);
  });
  // By sorting order, ties in scene order. An insertion sort: stable like std::stable_sort, but
  // without its temporary buffer (this runs every frame over a handful of canvases).
  for (std::size_t i = 1; i < canvases_.size(); ++i)
    for (std::size_t j = i; j > 0 && SortingOrder(canvases_[j]) < SortingOrder(canvases_[j - 1]); --j)
      std::swap(canvases_[j], canvases_[j - 1]);
  const engine::Vector2 screen{static_cast<float>(width), static_cast<float>(height)};
  for (engine::GameObject* canvas : canvases_) {
    const auto* scaler = canvas->GetComponent<CanvasScaler>();
    const float scale = scaler && scaler->enabled() ? scaler->ScaleFactor(screen) : 1.0f;
    // Children are laid out in canvas units: 1920 pixels at scale 2 are 960 units, and Add
    // multiplies by the scale again.
    const Rect area{0, 0, screen.x / scale, screen.y / scale};
    float alpha = 1;
    bool blocks = true;
    if (const auto* group = canvas->GetComponent<CanvasGroup>(); group && group->enabled()) {
      alpha = group->alpha;
      blocks = group->blocksRaycasts;
    }
    items_.push_back({canvas, 0, 0, screen.x, screen.y, alpha, scale, blocks});
    for (engine::Transform* child : canvas->transform().children())
      Add(child->gameObject(), area, alpha, blocks, scale, height);
  }
}

void UiLayout::Add(engine::GameObject& o, const Rect& parent, float alpha, bool blocks, float scale, int height) {
  // The object's own flag is enough: the walk starts at a root active in the hierarchy and stops
  // at the first inactive object.
  if (!o.activeSelf()) return;
  const auto* rect = o.GetComponent<RectTransform>();
  Rect r = rect ? LayoutRect(*rect, parent) : parent;
  const engine::Vector3 slide = o.transform().localPosition;
  // Shifted before the children are laid out, so the whole subtree moves along.
  r.x += slide.x;
  r.y += slide.y;
  if (const auto* group = o.GetComponent<CanvasGroup>(); group && group->enabled()) {
    // A group of 0.5 under a parent of 0.5 gives 0.25, or 0.5 when it ignores its parents.
    alpha = group->ignoreParentGroups ? group->alpha : alpha * group->alpha;
    blocks = group->ignoreParentGroups ? group->blocksRaycasts : blocks && group->blocksRaycasts;
  }
  // Flips y by measuring the top edge down from the screen's top: with height 1080, scale 2, r.y
  // 100 and r.height 40 the item starts at 1080 - 280 = 800.
  items_.push_back({&o, r.x * scale, static_cast<float>(height) - (r.y + r.height) * scale, r.width * scale,
                    r.height * scale, alpha, scale, blocks});
  for (engine::Transform* child : o.transform().children()) Add(child->gameObject(), r, alpha, blocks, scale, height);
}

const UiItem* UiLayout::HitTest(float px, float py) const {
  // Later items are drawn over earlier ones, so the first match from the back is the topmost.
  for (auto it = items_.rbegin(); it != items_.rend(); ++it)
    if (it->blocksRaycasts && IsGraphic(*it->object) && it->Contains(px, py)) return &*it;
  return nullptr;
}

const UiItem* UiLayout::CoverOf(const engine::GameObject& o) const {
  const auto item = std::find_if(items_.begin(), items_.end(), [&](const UiItem& i) { return i.object == &o; });
  if (item == items_.end()) return nullptr;
  const UiItem* hit = HitTest(item->x + item->width / 2, item->y + item->height / 2);
  if (!hit) return nullptr;
  // Climbs from the hit object to its root: a hit on a descendant, such as a button's label,
  // counts as reaching the object itself.
  for (const engine::Transform* t = &hit->object->transform(); t; t = t->parent())
    if (&t->gameObject() == &o) return nullptr;
  return hit;
}

}  // namespace ui
