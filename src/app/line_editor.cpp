#include "app/line_editor.h"

#include <fcntl.h>
#include <histedit.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <system_error>

#include "app/stop_signals.h"

namespace app {
namespace {

// The folder made 0700 (when this makes it) and the file opened 0600 before anything is written.
bool PrepareFile(const std::filesystem::path& file) {
  std::error_code ec;
  std::filesystem::path dir = file.parent_path();
  if (!std::filesystem::exists(dir, ec)) {
    std::filesystem::create_directories(dir, ec);
    if (ec) return false;
    ::chmod(dir.c_str(), 0700);
  }
  int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  ::fchmod(fd, 0600);
  ::close(fd);
  return true;
}

}  // namespace

LineEditor::LineEditor(std::filesystem::path historyFile, Completer completer)
    : historyFile_(std::move(historyFile)), completer_(std::move(completer)) {
  HistEvent event;
  history_ = ::history_init();
  ::history(history_, &event, H_SETSIZE, kHistoryLength);
  ::history(history_, &event, H_SETUNIQUE, 1);
  Load();

  el_ = ::el_init("nightlane", stdin, stdout, stderr);
  ::el_set(el_, EL_CLIENTDATA, this);
  ::el_set(el_, EL_EDITOR, "emacs");
  ::el_set(el_, EL_PROMPT, &LineEditor::Prompt);
  ::el_set(el_, EL_HIST, ::history, history_);
  ::el_set(el_, EL_SIGNAL, 0);
  ::el_set(el_, EL_GETCFN, &LineEditor::ReadKey);
  // The wide form keeps the caller's strings; the narrow one copies them and never frees the copy.
  ::el_wset(el_, EL_ADDFN, L"nightlane-complete", L"complete a command, path or key", &LineEditor::OnTab);
  ::el_set(el_, EL_BIND, "^I", "nightlane-complete", nullptr);
  ::el_set(el_, EL_BIND, "^R", "em-inc-search-prev", nullptr);
  ::el_wset(el_, EL_ADDFN, L"nightlane-interrupt", L"clear the line", &LineEditor::OnInterrupt);
  ::el_set(el_, EL_BIND, "^C", "nightlane-interrupt", nullptr);
  ::el_source(el_, nullptr);
}

LineEditor::~LineEditor() {
  ::el_end(el_);
  ::history_end(history_);
}

char* LineEditor::Prompt(editline* el) {
  void* data = nullptr;
  ::el_get(el, EL_CLIENTDATA, &data);
  return const_cast<char*>(static_cast<LineEditor*>(data)->prompt_.c_str());
}

unsigned char LineEditor::OnTab(editline* el, int) {
  void* data = nullptr;
  ::el_get(el, EL_CLIENTDATA, &data);
  auto* self = static_cast<LineEditor*>(data);
  const LineInfo* info = ::el_line(el);
  std::string_view before(info->buffer, static_cast<std::size_t>(info->cursor - info->buffer));
  Completion c = self->completer_(before);
  if (!c.insert.empty()) {
    if (::el_insertstr(el, c.insert.c_str()) != 0) return CC_ERROR;
    return CC_REFRESH;
  }
  if (c.choices.empty()) return CC_REFRESH_BEEP;
  std::fputc('\n', stdout);
  for (const std::string& choice : c.choices) std::fprintf(stdout, "  %s\n", choice.c_str());
  std::fflush(stdout);
  return CC_REDISPLAY;
}

// ^C where the cursor is, then a fresh prompt on the next line with nothing typed.
unsigned char LineEditor::OnInterrupt(editline* el, int) {
  const LineInfo* info = ::el_line(el);
  ::el_cursor(el, static_cast<int>(info->lastchar - info->cursor));
  info = ::el_line(el);
  ::el_deletestr(el, static_cast<int>(info->cursor - info->buffer));
  std::fputs("^C\n", stdout);
  std::fflush(stdout);
  return CC_REDISPLAY;
}

// libedit's key reader, returning 1 with a key, 0 at the end of input, -1 on failure. A SIGINT
// taken as an interrupt reads as ^C; a signal that ends the run as a failure, which ends el_gets.
int LineEditor::ReadKey(editline* el, wchar_t* key) {
  void* data = nullptr;
  ::el_get(el, EL_CLIENTDATA, &data);
  auto* self = static_cast<LineEditor*>(data);
  for (;;) {
    char byte = 0;
    const ssize_t n = stop_signals::ReadOrWake(self->keys_.fd(), &byte, 1);
    if (n == 0) return 0;
    if (n < 0) {
      if (errno == EINTR && stop_signals::TakeInterrupt()) {
        *key = L'\x03';
        return 1;
      }
      return -1;
    }
    wchar_t decoded = 0;
    const std::size_t used = std::mbrtowc(&decoded, &byte, 1, &self->decoding_);
    if (used == static_cast<std::size_t>(-2)) continue;  // more bytes of this key to come
    if (used == static_cast<std::size_t>(-1)) {          // not valid here: the byte as it is
      self->decoding_ = {};
      decoded = static_cast<unsigned char>(byte);
    }
    *key = decoded;
    return 1;
  }
}

std::optional<std::string> LineEditor::ReadLine(const std::string& prompt) {
  prompt_ = prompt;
  int count = 0;
  const char* raw = ::el_gets(el_, &count);
  if (raw == nullptr || count <= 0) return std::nullopt;
  std::string line(raw, static_cast<std::size_t>(count));
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  if (line.find_first_not_of(" \t") != std::string::npos && line.size() <= kMaxHistoryEntryBytes) {
    HistEvent event;
    ::history(history_, &event, H_ENTER, line.c_str());
    Save();
  }
  return line;
}

// libedit loads only from a path: the checked text goes through an anonymous in-memory file.
void LineEditor::Load() {
  if (historyFile_.empty()) return;
  std::optional<std::string> text = ReadHistoryText(historyFile_);
  if (!text) {
    historyFile_.clear();
    return;
  }
  const int fd = ::memfd_create("nightlane-history", MFD_CLOEXEC);
  if (fd < 0) return;
  std::size_t written = 0;
  while (written < text->size()) {
    const ssize_t n = ::write(fd, text->data() + written, text->size() - written);
    if (n <= 0) break;
    written += static_cast<std::size_t>(n);
  }
  HistEvent event;
  if (written == text->size()) ::history(history_, &event, H_LOAD, ("/proc/self/fd/" + std::to_string(fd)).c_str());
  ::close(fd);
}

void LineEditor::Save() {
  if (historyFile_.empty()) return;
  std::filesystem::path temporary = historyFile_;
  temporary += ".tmp" + std::to_string(::getpid());
  if (!PrepareFile(temporary)) return;
  HistEvent event;
  std::error_code ec;
  if (::history(history_, &event, H_SAVE, temporary.c_str()) < 0) {
    std::filesystem::remove(temporary, ec);
    return;
  }
  std::filesystem::rename(temporary, historyFile_, ec);
  if (ec) std::filesystem::remove(temporary, ec);
}

}  // namespace app
