#include "platform/services/sandbox_store_journal.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "platform/engine/log.h"

namespace services {
namespace {

using nlohmann::json;

std::vector<SandboxTransaction> Parse(const std::string& text) {
  json document = json::parse(text);
  std::vector<SandboxTransaction> transactions;
  for (const json& entry : document.at("transactions")) {
    SandboxTransaction t;
    t.transactionId = entry.at("transactionId").get<std::string>();
    t.productId = entry.at("productId").get<std::string>();
    t.awaitingConfirmation = entry.at("awaitingConfirmation").get<bool>();
    if (t.transactionId.empty() || t.productId.empty()) throw std::invalid_argument("empty id");
    transactions.push_back(std::move(t));
  }
  return transactions;
}

std::string Serialise(const std::vector<SandboxTransaction>& transactions) {
  json list = json::array();
  for (const auto& t : transactions) {
    list.push_back({{"transactionId", t.transactionId},
                    {"productId", t.productId},
                    {"awaitingConfirmation", t.awaitingConfirmation}});
  }
  return json{{"transactions", list}}.dump(2) + "\n";
}

[[noreturn]] void Throw(const std::filesystem::path& file, const std::string& step, int error) {
  throw JournalError("store transactions " + file.string() + ": " + step + " failed: " +
                     std::strerror(error));
}

void WriteAll(int fd, const std::string& data, const std::filesystem::path& file) {
  std::size_t done = 0;
  while (done < data.size()) {
    ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      Throw(file, "write", errno);
    }
    done += static_cast<std::size_t>(n);
  }
}

}  // namespace

std::vector<SandboxTransaction> SandboxStoreJournal::Load() const {
  std::error_code ec;
  if (!std::filesystem::exists(file_, ec)) return {};
  std::ifstream in(file_, std::ios::binary);
  std::stringstream text;
  if (in) text << in.rdbuf();
  try {
    if (!in || in.bad()) throw std::runtime_error("cannot be read");
    return Parse(text.str());
  } catch (const std::exception& e) {
    std::filesystem::path aside = file_;
    aside += ".damaged";
    std::filesystem::rename(file_, aside, ec);
    engine::Log::Error("store transactions " + file_.string() + " is damaged (" + e.what() +
                       "); moved to " + aside.string() + " and starting with no open transactions");
    return {};
  }
}

void SandboxStoreJournal::Save(const std::vector<SandboxTransaction>& transactions) const {
  std::error_code ec;
  std::filesystem::path folder = file_.parent_path();
  if (!folder.empty()) {
    std::filesystem::create_directories(folder, ec);
    if (ec) Throw(file_, "creating the folder", ec.value());
  }
  std::filesystem::path temp = file_;
  temp += ".tmp";
  std::string data = Serialise(transactions);

  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) Throw(file_, "open", errno);
  try {
    WriteAll(fd, data, file_);
    if (::fsync(fd) != 0) Throw(file_, "fsync", errno);
  } catch (...) {
    ::close(fd);
    ::unlink(temp.c_str());
    throw;
  }
  if (::close(fd) != 0) {
    int error = errno;
    ::unlink(temp.c_str());
    Throw(file_, "close", error);
  }
  if (::rename(temp.c_str(), file_.c_str()) != 0) {
    int error = errno;
    ::unlink(temp.c_str());
    Throw(file_, "rename", error);
  }
  // The rename is durable only once the folder entry is on disk.
  int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

}  // namespace services
