#pragma once
// Line editing for the console on a terminal, through libedit: emacs keys, arrows, Ctrl-R
// (incremental history search), Tab completion, and a history kept across runs.
//
// Contract:
// - Only for a terminal: the console makes one only when stdin and stdout are terminals, so a
//   script, a pipe or CI never reaches libedit.
// - History: at most kHistoryLength lines, consecutive repeats kept once, in HistoryFile(). The
//   file is loaded at start through ReadHistoryText (history_file.h: a regular file only, bounded;
//   anything else there means no history is kept, and nothing is written over it) and written after every line entered (a killed console keeps what was
//   typed), through a temporary file renamed over it; both are created 0600, and the folder
//   0700, since a history can hold what a tester typed. A history that cannot be read or written
//   costs the history only: the console still runs. Two consoles at once each write their own
//   history whole: the last to write wins.
// - ~/.editrc is read (libedit's own settings, e.g. "bind -v" for vi keys).
// - Keys are read through stop_signals::ReadOrWake: Ctrl-C (SIGINT taken as an interrupt, or the
//   byte itself) clears the line and prompts again, as shells do; a signal that ends the run ends
//   ReadLine as the end of input does. libedit's own signal handling is off, so nothing but
//   stop_signals.h handles SIGINT, SIGTERM and SIGHUP.
#include <cwchar>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "app/completion.h"
#include "app/history_file.h"
#include "app/stop_signals.h"

struct editline;
struct history;

namespace app {

// The file encodes a byte in at most four (\ooo), and a longer line would be dropped at the next load.
constexpr std::size_t kMaxHistoryEntryBytes = kMaxHistoryLineBytes / 4;

class LineEditor {
 public:
  using Completer = std::function<Completion(std::string_view lineUpToCursor)>;

  // historyFile may be empty: no history is kept.
  LineEditor(std::filesystem::path historyFile, Completer completer);
  ~LineEditor();
  LineEditor(const LineEditor&) = delete;
  LineEditor& operator=(const LineEditor&) = delete;

  // The next line without its newline; nullopt at end of input (Ctrl-D on an empty line).
  // A line that holds more than blanks, and no more than kMaxHistoryEntryBytes, goes into the history.
  std::optional<std::string> ReadLine(const std::string& prompt);

 private:
  static char* Prompt(editline* el);
  static unsigned char OnTab(editline* el, int key);
  static unsigned char OnInterrupt(editline* el, int key);
  static int ReadKey(editline* el, wchar_t* key);
  void Load();
  void Save();

  std::filesystem::path historyFile_;
  Completer completer_;
  std::string prompt_;
  editline* el_ = nullptr;
  history* history_ = nullptr;
  std::mbstate_t decoding_{};  // a multi-byte key read in parts
  stop_signals::NonBlockingInput keys_{0};  // standard input, read without blocking
};

}  // namespace app
