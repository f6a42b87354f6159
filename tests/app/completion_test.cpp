#include "app/completion.h"

#include <gtest/gtest.h>

#include <map>

#include "app/script.h"

namespace {

using app::CompletionCandidate;

// A menu as the console sees it: a root with an active and an inactive panel, buttons with spaces
// in their names, and a few keys.
class MenuSource final : public app::CompletionSource {
 public:
  std::vector<CompletionCandidate> ObjectNames(bool buttonsOnly) const override {
    std::vector<CompletionCandidate> out = {{"EnableMenu carSelectionMenu", true}, {"EnableMenu shopMenu", true},
                                            {"EnableMenu homeMenu", false},        {"SelectScene 2", true},
                                            {"SelectScene 3", true},                {"BuyCar", false}};
    if (!buttonsOnly) out.insert(out.end(), {{"MenuCanvas", true}, {"currency", true}, {"homeMenu", true}, {"Text", true}});
    return out;
  }
  std::vector<CompletionCandidate> ChildNames(const std::string& parent, bool) const override {
    if (parent == "MenuCanvas") return {{"homeMenu", true}, {"shopMenu", false}};
    if (parent == "MenuCanvas/homeMenu") return {{"EnableMenu shopMenu", true}, {"EnableMenu carSelectionMenu", true}};
    return {};
  }
  std::vector<std::string> PrefKeys() const override { return {"Currency", "coin_pack_1_amount", "coin_pack_2_amount"}; }
  std::vector<std::string> SettingKeys() const override { return {"remoteConfigUrl", "randomSeed", "dataDir"}; }
};

TEST(ConsoleCompletion, CommandsThenPathsThenKeys) {
  struct Case {
    const char* line;
    const char* insert;
    std::vector<std::string> choices;
  } cases[] = {
      // Command words, one at a time.
      {"he", "lp ", {}},
      {"qu", "it ", {}},
      {"quit", " ", {}},
      {"expect p", "", {"position", "post", "pref"}},
      {"expect pr", "ef ", {}},
      {"expect pref ", "", {"int", "string"}},
      {"expect pref s", "tring ", {}},
      {"st", "ore ", {}},
      {"store ", "", {"approve", "cancel", "fail", "init-fail"}},
      {"jump", "", {}},
      {"jump ", "", {}},
      // Paths: names with spaces complete as they stand; press offers buttons, the pressable first.
      {"press Enab", "leMenu ", {}},
      {"press EnableMenu ", "", {"EnableMenu carSelectionMenu", "EnableMenu shopMenu"}},
      {"press EnableMenu c", "arSelectionMenu", {}},
      {"press EnableMenu h", "omeMenu", {}},  // no pressable one fits: the inactive one is offered
      {"press Bu", "yCar", {}},
      {"press cur", "", {}},  // not a button
      {"text cur", "rency", {}},
      {"text SelectScene", " ", {}},
      {"text SelectScene ", "", {"SelectScene 2", "SelectScene 3"}},
      {"tree MenuCanvas/", "homeMenu", {}},  // the active child first
      {"tree MenuCanvas/s", "hopMenu", {}},
      {"press MenuCanvas/homeMenu/EnableMenu s", "hopMenu", {}},
      {"text Nowhere/x", "", {}},
      {"expect text currency = 50", "", {}},
      // Keys and fixed words.
      {"expect pref int Cur", "rency = ", {}},
      {"expect pref string coin", "_pack_", {}},
      {"expect pref int Currency = 5", "", {}},
      {"setting r", "", {"randomSeed", "remoteConfigUrl"}},
      {"setting rem", "oteConfigUrl", {}},
      {"ads primary f", "", {"failed", "finished"}},
      {"ads primary n", "one", {}},
      {"store fail Pay", "mentDeclined", {}},
      {"store init-fail A", "ppNotKnown", {}},
      {"help exp", "ect ", {}},
      {"help expect pref i", "nt ", {}},
      {"scene ", "", {}},
  };
  MenuSource source;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    app::Completion got = app::Complete(c.line, source);
    EXPECT_EQ(got.insert, c.insert);
    EXPECT_EQ(got.choices, c.choices);
  }
}

// Every verb is reached by Tab from its first letters, so a new row cannot be left out.
TEST(ConsoleCompletion, EveryVerbOfTheTableCompletesFromItsWords) {
  MenuSource source;
  for (const app::CommandSpec& row : app::CommandTable()) {
    SCOPED_TRACE(row.verb);
    std::string line;
    std::size_t at = 0;
    while (at < row.verb.size()) {
      std::size_t end = row.verb.find(' ', at);
      if (end == std::string::npos) end = row.verb.size();
      std::string word = row.verb.substr(at, end - at);
      app::Completion got = app::Complete(line + word.substr(0, 1), source);
      // Either it completes towards the word, or it lists the words that share the letter.
      if (got.choices.empty()) {
        EXPECT_EQ(word.rfind(word.substr(0, 1) + got.insert.substr(0, word.size() - 1), 0), 0u) << got.insert;
      } else {
        EXPECT_NE(std::find(got.choices.begin(), got.choices.end(), word), got.choices.end());
      }
      EXPECT_EQ(app::Complete(line + word, source).insert, " ") << "a whole word gets its space";
      line += word + " ";
      at = end + 1;
    }
  }
}

}  // namespace
