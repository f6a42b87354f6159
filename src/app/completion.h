#pragma once
// Tab completion for the console, from the command table (script.h) and what the running game
// offers. No terminal here: the line editor asks with the line up to the cursor and inserts the
// answer, so this is tested as plain strings.
//
//   position                         completes
//   a command's words                the verbs' words ("he" -> "help ", "expect p" -> "expect pref ")
//   PATH of press                    buttons: bare names, or a child's name after "parent/"
//   PATH of other commands           objects, the same way
//   KEY of expect pref int|string    stored preference keys, then " = "
//   KEY of setting                   setting keys
//   a word from a fixed set          those words (ads outcomes, store reasons)
//   COMMAND of help                  the verbs' words
//
// Names may hold spaces: a PATH is the rest of the line, so the name is completed as it stands,
// never quoted. Active objects first: when any active object (for press: any button that can be
// pressed) fits, only those are offered; type more to reach an inactive one.
#include <string>
#include <string_view>
#include <vector>

namespace app {

struct CompletionCandidate {
  std::string text;
  bool preferred = false;  // active (for press: pressable); offered before the rest
};

// What the running game offers to complete.
class CompletionSource {
 public:
  virtual ~CompletionSource() = default;
  // Every object's name (with buttonsOnly: objects that carry a button).
  virtual std::vector<CompletionCandidate> ObjectNames(bool buttonsOnly) const = 0;
  // The names of the children of the object at parentPath ("A/B"); with buttonsOnly, children
  // with a button in their subtree. Empty when no object is there.
  virtual std::vector<CompletionCandidate> ChildNames(const std::string& parentPath, bool buttonsOnly) const = 0;
  virtual std::vector<std::string> PrefKeys() const = 0;
  virtual std::vector<std::string> SettingKeys() const = 0;
};

struct Completion {
  std::string insert;                // text to insert at the cursor; empty when nothing can be added
  std::vector<std::string> choices;  // when several fit and nothing can be added: what they are
};

// line: the console line up to the cursor.
Completion Complete(std::string_view line, const CompletionSource& source);

}  // namespace app
