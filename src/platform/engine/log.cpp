/*
 * Sends log lines through one process-wide sink, kept in a function-local static and guarded by
 * one mutex. Info, Error and, when enabled, Debug pass through Write, which runs the sink with
 * that mutex held, so a sink must neither log nor call SetSink itself. LogCapture installs its own
 * sink through SetSink and puts the previous one back when destroyed, so nested captures must end
 * in reverse order of creation.
 */
#include "platform/engine/log.h"

#include <cstdio>
#include <exception>

namespace engine {
namespace {

std::mutex& SinkMutex() {
  static std::mutex m;
  return m;
}

LogSink& CurrentSink() {
  // Built on first use, so code running during static initialisation can already log.
  static LogSink sink = &Log::ConsoleSink;
  return sink;
}

}  // namespace

void Log::ConsoleSink(LogLevel level, std::string_view text) {
  std::FILE* out = level == LogLevel::Info ? stdout : stderr;
  if (level == LogLevel::Debug) std::fputs("debug: ", out);
  std::fwrite(text.data(), 1, text.size(), out);
  std::fputc('\n', out);
  std::fflush(out);
}

void Log::Write(LogLevel level, std::string_view text) {
  std::lock_guard lock(SinkMutex());
  CurrentSink()(level, text);
}

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }
void Log::Debug(std::string_view text) {
  if (DebugEnabled()) Write(LogLevel::Debug, text);
}

void Log::EndedByException(std::string_view what) {
  try {
    // Rethrows the exception being handled to learn its type; with none in flight this would end
    // the process through std::terminate.
    throw;
  } catch (const std::exception& e) {
    Error(std::string(what) + " ended by an exception: " + e.what());
  } catch (...) {
    Error(std::string(what) + " ended by an unknown exception");
  }
}

LogSink Log::SetSink(LogSink sink) {
  std::lock_guard lock(SinkMutex());
  LogSink previous = std::move(CurrentSink());
  CurrentSink() = sink ? std::move(sink) : LogSink(&Log::ConsoleSink);
  return previous;
}

LogCapture::LogCapture() {
  previous_ = Log::SetSink([this](LogLevel level, std::string_view text) {
    std::lock_guard lock(mutex_);
    lines_.push_back({level, std::string(text)});
  });
}

// SetSink waits for a Write in progress, so the sink's captured this is no longer used once the
// members go.
LogCapture::~LogCapture() { Log::SetSink(std::move(previous_)); }

std::vector<LogLine> LogCapture::Lines() const {
  std::lock_guard lock(mutex_);
  return lines_;
}

std::vector<std::string> LogCapture::Texts() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> texts;
  texts.reserve(lines_.size());
  for (const auto& l : lines_) texts.push_back(l.text);
  return texts;
}

bool LogCapture::Contains(std::string_view text) const { return Count(text) > 0; }

std::size_t LogCapture::Count(std::string_view text) const {
  std::lock_guard lock(mutex_);
  std::size_t n = 0;
  // Whole-line equality, not a substring search.
  for (const auto& l : lines_) n += l.text == text ? 1 : 0;
  return n;
}

void LogCapture::Clear() {
  std::lock_guard lock(mutex_);
  lines_.clear();
}

}  // namespace engine
