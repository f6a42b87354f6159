#pragma once
// Pop-ups announced: when one opens, the console and scripts print one line with what it says,
//   pop-up: "Update available": "A new version of the game is out."
//   pop-up: "No internet connection"
// so a tester sees it without a tree. A pop-up is the outermost active object whose name holds
// "popup" (any case) and that shows a text outside its buttons; texts named "…Title…" come first,
// then the others in tree order, bold markup removed.
#include <iosfwd>
#include <string>

namespace engine {
class Engine;
}

namespace app {

// The line for the pop-up open now, "" when none is.
std::string OpenPopup(engine::Engine& e);

class PopupWatch {
 public:
  // Prints the line when a pop-up has opened (or says something else) since the last check.
  void Check(engine::Engine& e, std::ostream& out);

 private:
  std::string shown_;
};

}  // namespace app
