#pragma once
// Where the console keeps its history, and reading it back without trusting what is there.
//
// Contract of ReadHistoryText:
// - Only a regular file is read: a FIFO, a device or a folder at the path is refused at once
//   (opened non-blocking, checked by fstat), so a start never hangs or reads without end.
// - At most kMaxHistoryFileBytes, from the end: the newest lines are the ones kept.
// - A line longer than kMaxHistoryLineBytes is dropped whole, so one huge line cannot cost the start
//   its time or memory. The console does not enter such a line into the history either.
// - The text returned is libedit's history format: its header line, then the lines kept, encoded as
//   they were in the file.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace app {

constexpr int kHistoryLength = 1000;
constexpr std::size_t kMaxHistoryLineBytes = 4096;
constexpr std::size_t kMaxHistoryFileBytes = 1 << 20;

// $XDG_STATE_HOME/nightlane/history, else ~/.local/state/nightlane/history; empty when neither
// variable is set.
std::filesystem::path HistoryFile();

// The header and kept lines of the history at file: "" (the header alone) when there is no file
// yet; nullopt when something other than a regular file is there, or it cannot be read.
std::optional<std::string> ReadHistoryText(const std::filesystem::path& file);

}  // namespace app
