/*
 * Turns the live object tree into a list of controls that can be pressed or touched now, and
 * resolves what a person typed to one object. Each listing builds a fresh portrait layout, then
 * walks the tree from the roots and keeps the active controls that nothing covers. Lookup takes
 * that list and tries exact matches before case-folded ones. When nothing fits, or too much does,
 * it throws CommandFailed with a message that names candidates by path. Controls hold plain
 * pointers to engine objects, so a list describes only the moment it was made.
 */
#include "app/controls.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "app/script.h"
#include "content/ui_anchors.h"
#include "platform/engine/engine.h"
#include "platform/engine/text.h"
#include "platform/ui/button.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/ui_layout.h"
#include "platform/ui/widgets.h"

namespace app {
namespace {

// A disabled or inactive component does not count, even when it implements Handler.
template <class Handler>
bool Handles(const engine::GameObject& o) {
  for (const auto& c : o.components())
    if (c->isActiveAndEnabled() && dynamic_cast<const Handler*>(c.get())) return true;
  return false;
}

// The UI laid out on the portrait phone screen the scenes are made for, as the window shows them
// at 9:16. Not on the application's screen size: headless, that is a device fact (1920x1080 by
// default) on which a portrait layout's rows would overlap where no player ever sees them.
ui::UiLayout ScreenLayout(const engine::Engine& e) {
  ui::UiLayout layout;
  layout.Build(e, static_cast<int>(content::kReferenceScreen.x), static_cast<int>(content::kReferenceScreen.y));
  return layout;
}

void Collect(engine::GameObject& o, const ui::UiLayout& layout, std::vector<Control>& out) {
  // An inactive object ends the walk for its whole subtree, whereas a covered one is only left out
  // itself and its children are still visited.
  if (!o.activeInHierarchy()) return;
  const bool button = ui::Pressable(o);
  // An object with a Button is never a touch control, so a button that is not pressable now drops
  // out of the list instead of returning as touch.
  const bool touch = !o.GetComponent<ui::Button>() && TakesPointer(o);
  if ((button || touch) && !layout.CoverOf(o)) {
    Control c{&o, touch, FullPath(o), ""};
    if (ui::Text* label = o.GetComponentInChildren<ui::Text>(false)) c.label = engine::WithoutBoldMarkup(label->text);
    out.push_back(std::move(c));
  }
  for (engine::Transform* child : o.transform().children()) Collect(child->gameObject(), layout, out);
}

// Levenshtein distance, case folded: how far a typo is from a name.
std::size_t Distance(std::string_view a, std::string_view b) {
  // One row serves the whole table: before pass i, row[j] is the distance between the first i-1
  // characters of a and the first j of b. Swapped letters cost two edits, so "gsa" is 2 away from
  // "gas".
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      // Saved before row[j] is overwritten, because the next column needs it as its diagonal.
      const std::size_t above = row[j];
      const bool same = std::tolower(static_cast<unsigned char>(a[i - 1])) == std::tolower(static_cast<unsigned char>(b[j - 1]));
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

// "A/b/C, A/d/C" — each control once, at most kListed of them.
constexpr std::size_t kListed = 8;
std::string Paths(const std::vector<const Control*>& controls) {
  std::string out;
  for (std::size_t i = 0; i < controls.size() && i < kListed; ++i) out += (i ? ", " : "") + controls[i]->path;
  if (controls.size() > kListed) out += ", … (" + std::to_string(controls.size()) + " in all)";
  return out;
}

[[noreturn]] void Ambiguous(const std::string& what, const std::vector<const Control*>& matches) {
  throw CommandFailed("press " + Quote(what) + " is ambiguous: " + std::to_string(matches.size()) +
                      " buttons match: " + Paths(matches) + " (press one by its path)");
}

// The controls a missing WHAT was most likely meant to be: the names or labels it begins ("gar" for
// GARAGE), else the names and labels within a third of its length in edits.
[[noreturn]] void Missing(const std::string& what, const std::vector<Control>& controls) {
  std::vector<const Control*> begun;
  const std::string lowered = engine::AsciiLower(what);
  auto begins = [&lowered](const std::string& text) { return engine::AsciiLower(text).rfind(lowered, 0) == 0; };
  for (const Control& c : controls)
    if (!c.touch && (begins(c.object->name()) || (!c.label.empty() && begins(c.label)))) begun.push_back(&c);
  // Several beginnings are reported as ambiguous; a single one is only suggested at distance 0,
  // never pressed.
  if (begun.size() > 1) Ambiguous(what, begun);

  // At least two edits are allowed: 7 characters give 2, 12 give 4.
  const std::size_t allowed = std::max<std::size_t>(2, what.size() / 3);
  std::vector<std::pair<std::size_t, const Control*>> near;
  for (const Control* c : begun) near.emplace_back(0, c);
  for (const Control& c : controls) {
    // Already added at distance 0; without this it could be listed twice.
    if (!begun.empty() && begun.front() == &c) continue;
    std::size_t d = Distance(what, c.object->name());
    if (!c.label.empty()) d = std::min(d, Distance(what, c.label));
    if (d <= allowed) near.emplace_back(d, &c);
  }
  // Stable, so equal distances keep the order of the tree walk, with the begun match ahead of
  // other zeros.
  std::stable_sort(near.begin(), near.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::string message = "no button " + Quote(what);
  if (!near.empty()) {
    message += "; nearest: ";
    for (std::size_t i = 0; i < near.size() && i < 3; ++i) {
      const Control& c = *near[i].second;
      message += (i ? ", " : "") + (c.label.empty() ? c.path : Quote(c.label) + " " + c.path);
    }
  }
  throw CommandFailed(message + " (buttons lists what can be pressed now)");
}

}  // namespace

bool TakesPointer(const engine::GameObject& o) {
  return o.GetComponent<ui::Button>() || Handles<ui::IPointerDownHandler>(o) || Handles<ui::IPointerUpHandler>(o);
}

std::string FullPath(const engine::GameObject& o) {
  std::string path = o.name();
  for (engine::Transform* t = o.transform().parent(); t; t = t->parent()) path = t->gameObject().name() + "/" + path;
  return path;
}

std::vector<Control> ControlsNow(engine::Engine& e) {
  const ui::UiLayout layout = ScreenLayout(e);
  std::vector<Control> out;
  for (engine::GameObject* root : e.RootObjects()) Collect(*root, layout, out);
  return out;
}

std::string CoveredBy(engine::Engine& e, const engine::GameObject& o) {
  const ui::UiLayout layout = ScreenLayout(e);  // the cover points into it
  const ui::UiItem* cover = layout.CoverOf(o);
  return cover ? FullPath(*cover->object) : "";
}

// Text with a slash is taken as a path and never falls back to names or labels. Otherwise an exact
// control name wins, then any object FindAny returns, then a case-folded label or name. Touch
// controls are passed over in both searches of the list.
engine::GameObject& FindButton(engine::Engine& e, const std::string& what) {
  const std::vector<Control> controls = ControlsNow(e);
  if (what.find('/') != std::string::npos) {
    if (engine::GameObject* o = e.FindPath(what)) return *o;
    throw CommandFailed("no object " + Quote(what) + " (buttons lists what can be pressed now)");
  }

  std::vector<const Control*> matches;
  for (const Control& c : controls)
    if (!c.touch && c.object->name() == what) matches.push_back(&c);
  if (matches.size() == 1) return *matches.front()->object;
  if (matches.size() > 1) Ambiguous(what, matches);
  // This result is not checked against the list, so it need not be a control that can be pressed
  // now.
  if (engine::GameObject* o = e.FindAny(what)) return *o;

  const std::string lowered = engine::AsciiLower(what);
  // matches is still empty here, since one or more exact hits have already returned or thrown.
  for (const Control& c : controls)
    if (!c.touch && (engine::AsciiLower(c.label) == lowered || engine::AsciiLower(c.object->name()) == lowered)) matches.push_back(&c);
  if (matches.size() == 1) return *matches.front()->object;
  if (matches.size() > 1) Ambiguous(what, matches);
  Missing(what, controls);
}

}  // namespace app
