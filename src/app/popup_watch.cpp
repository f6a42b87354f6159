/*
 * Walks the scene's active objects depth first until one whose lowercased name contains "popup"
 * shows some text, and turns those texts into a single line. The watch compares that line with the
 * one from its last check and prints only a new, non-empty one, so a pop-up that stays open is
 * announced once.
 */
#include "app/popup_watch.h"

#include <algorithm>
#include <cctype>
#include <ostream>
#include <vector>

#include "app/script.h"
#include "platform/engine/engine.h"
#include "platform/engine/text.h"
#include "platform/ui/button.h"
#include "platform/ui/widgets.h"

namespace app {
namespace {

bool Holds(const std::string& name, std::string_view word) { return engine::AsciiLower(name).find(word) != std::string::npos; }

// The texts under o that a player reads as the pop-up's message: active, not empty, not a button's.
void Texts(engine::GameObject& o, std::vector<std::string>& titles, std::vector<std::string>& others) {
  // Returning here skips the whole subtree, so a caption on a child of a button is left out along
  // with the button.
  if (!o.activeInHierarchy() || o.GetComponent<ui::Button>()) return;
  if (auto* t = o.GetComponent<ui::Text>(); t && t->enabled() && !t->text.empty())
    (Holds(o.name(), "title") ? titles : others).push_back(engine::WithoutBoldMarkup(t->text));
  for (engine::Transform* child : o.transform().children()) Texts(child->gameObject(), titles, others);
}

std::string Describe(engine::GameObject& o) {
  if (!o.activeInHierarchy()) return "";
  if (!Holds(o.name(), "popup")) {
    // The first child that yields a line wins, so with two pop-ups open only the earlier one in
    // tree order is described.
    for (engine::Transform* child : o.transform().children())
      if (std::string line = Describe(child->gameObject()); !line.empty()) return line;
    return "";
  }
  std::vector<std::string> titles, others;
  Texts(o, titles, others);
  titles.insert(titles.end(), others.begin(), others.end());
  if (titles.empty()) {  // an outer holder (a canvas) with its pop-up hidden: look inside
    for (engine::Transform* child : o.transform().children())
      if (std::string line = Describe(child->gameObject()); !line.empty()) return line;
    return "";
  }
  std::string line = "pop-up: ";
  for (std::size_t i = 0; i < titles.size(); ++i) line += (i ? ": " : "") + Quote(titles[i]);
  return line;
}

}  // namespace

std::string OpenPopup(engine::Engine& e) {
  for (engine::GameObject* root : e.RootObjects())
    if (std::string line = Describe(*root); !line.empty()) return line;
  return "";
}

void PopupWatch::Check(engine::Engine& e, std::ostream& out) {
  std::string now = OpenPopup(e);
  if (!now.empty() && now != shown_) out << now << '\n';
  // Stored even when empty: a pop-up seen closed at one check and open again at the next is
  // announced again with the same words.
  shown_ = std::move(now);
}

}  // namespace app
