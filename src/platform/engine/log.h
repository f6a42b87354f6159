#pragma once
// The game's log: one line per call, info or error level, to one process-wide sink.
// Thread-safe: lines from any thread arrive whole and in call order per thread.
// The default sink writes info lines to stdout, error and debug lines to stderr.
//
// Debug lines (what failed and why, inside the HTTP client and the stores) are off by default and
// then never reach the sink, so captured logs and the game's exact texts are unchanged; the
// executable's `--log-level debug` turns them on.
#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Error, Debug };

struct LogLine {
  LogLevel level;
  std::string text;
};

using LogSink = std::function<void(LogLevel, std::string_view)>;

class Log {
 public:
  static void Info(std::string_view text);
  static void Error(std::string_view text);
  // Dropped unless debug lines are on.
  static void Debug(std::string_view text);
  static void SetDebugEnabled(bool on) { debugEnabled_.store(on, std::memory_order_relaxed); }
  static bool DebugEnabled() { return debugEnabled_.load(std::memory_order_relaxed); }
  static void Write(LogLevel level, std::string_view text);

  // From inside a catch block: logs the exception being handled at error level as
  // "<what> ended by an exception: <message>", or "<what> ended by an unknown exception".
  static void EndedByException(std::string_view what);

  // Replaces the sink and returns the previous one. An empty sink restores the console sink.
  static LogSink SetSink(LogSink sink);
  static void ConsoleSink(LogLevel level, std::string_view text);

 private:
  static inline std::atomic<bool> debugEnabled_{false};
};

// Collects every line while alive (and still forwards nothing), then restores the previous sink.
// Use in tests: the game's log texts are exact, so assertions compare whole lines.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<LogLine> Lines() const;
  std::vector<std::string> Texts() const;
  bool Contains(std::string_view text) const;
  std::size_t Count(std::string_view text) const;
  void Clear();

 private:
  mutable std::mutex mutex_;
  std::vector<LogLine> lines_;
  LogSink previous_;
};

}  // namespace engine
