/*
 * Finds the console history file and reads it into clean text that begins with one header line.
 * Only the tail of a large file is read, and empty or overlong lines are dropped on the way. An
 * empty optional means the file exists but could not be used.
 */
#include "app/history_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>

namespace app {
namespace {

constexpr std::string_view kHeader = "_HiStOrY_V2_\n";

struct Fd {
  int fd;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

std::filesystem::path HistoryFile() {
  if (const char* state = std::getenv("XDG_STATE_HOME"); state && *state)
    return std::filesystem::path(state) / "nightlane" / "history";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::filesystem::path(home) / ".local" / "state" / "nightlane" / "history";
  return {};
}

std::optional<std::string> ReadHistoryText(const std::filesystem::path& file) {
  // O_NONBLOCK keeps the open from hanging on a FIFO, which the regular-file check then refuses.
  const Fd in{::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
  if (in.fd < 0) {
    // A missing file is an empty history, not a failure.
    if (errno == ENOENT) return std::string(kHeader);
    return std::nullopt;
  }
  struct stat st {};
  if (::fstat(in.fd, &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;

  // The last kMaxHistoryFileBytes: a cut first line is only a piece of a line, so it goes.
  const auto size = static_cast<std::size_t>(st.st_size);
  const std::size_t start = size > kMaxHistoryFileBytes ? size - kMaxHistoryFileBytes : 0;
  std::string raw(size - start, '\0');
  std::size_t got = 0;
  while (got < raw.size()) {
    const ssize_t n = ::pread(in.fd, raw.data() + got, raw.size() - got, static_cast<off_t>(start + got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) break;  // the file shrank meanwhile
    got += static_cast<std::size_t>(n);
  }
  raw.resize(got);

  std::string out(kHeader);
  std::size_t at = 0;
  if (start > 0) {
    // With no newline in the tail, the whole piece is skipped.
    at = raw.find('\n');
    at = at == std::string::npos ? raw.size() : at + 1;
  }
  for (bool first = start == 0; at < raw.size(); first = false) {
    std::size_t end = raw.find('\n', at);
    if (end == std::string::npos) end = raw.size();
    const std::string_view line(raw.data() + at, end - at);
    at = end + 1;
    // Only the file's own first line can be its header; the same text further down stays as an
    // entry.
    if (first && line == kHeader.substr(0, kHeader.size() - 1)) continue;
    if (line.empty() || line.size() > kMaxHistoryLineBytes) continue;
    out.append(line);
    out += '\n';
  }
  return out;
}

}  // namespace app
