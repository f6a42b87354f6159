/*
 * Keeps one registration token per data directory and raises push events on request. The
 * constructor reads the stored token and replaces it when it is malformed; a first run can instead
 * call NewToken, hand the result to WithNewToken, and have StageToken or StoreToken save it. Each
 * way of saving writes the same file name and the same trailing newline, so the constructor can
 * read any of them back.
 */
#include "platform/services/push_local_client.h"

#include "platform/engine/durable_file.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>
#include <utility>

namespace services {
namespace {

constexpr std::size_t kTokenBytes = 16;

// Uppercase digits are refused too, since NewToken writes only lowercase ones.
bool IsToken(const std::string& text) {
  if (text.size() != 2 * kTokenBytes) return false;
  for (char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

}  // namespace

std::string LocalPushClient::NewToken() {
  std::array<unsigned char, kTokenBytes> bytes{};
  std::ifstream random("/dev/urandom", std::ios::binary);
  // A short read also counts as failure, so a token is never built from partly zero bytes.
  if (!random.read(reinterpret_cast<char*>(bytes.data()), bytes.size())) {
    throw std::runtime_error("push token: cannot read random bytes from /dev/urandom");
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string token;
  for (unsigned char b : bytes) {
    // High half first: byte 0xa7 becomes "a7", so 16 bytes give the 32 digits IsToken expects.
    token.push_back(kHex[b >> 4]);
    token.push_back(kHex[b & 0x0f]);
  }
  return token;
}

namespace {

// A file that cannot be opened gives empty text, which fails IsToken and so leads to a new token.
// Trailing line ends are dropped because the writers add one.
std::string ReadTokenFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

void WriteTokenFile(const std::filesystem::path& path, const std::string& token, engine::FolderSync* folderSync) {
  if (std::string error = engine::WriteFileDurably(path, token + "\n", folderSync); !error.empty())
    throw std::runtime_error("push token: cannot store " + path.string() + ": " + error);
}

}  // namespace

LocalPushClient::LocalPushClient(std::filesystem::path dataDir, engine::FolderSync* folderSync) {
  const std::filesystem::path path = dataDir / kTokenFileName;
  token_ = ReadTokenFile(path);
  if (!IsToken(token_)) {
    token_ = NewToken();
    WriteTokenFile(path, token_, folderSync);
  }
}

std::unique_ptr<LocalPushClient> LocalPushClient::WithNewToken(std::string token) {
  // The default constructor is private, out of reach of std::make_unique, and it touches no file.
  std::unique_ptr<LocalPushClient> client(new LocalPushClient);
  client->token_ = std::move(token);
  return client;
}

std::string LocalPushClient::StageToken(const std::filesystem::path& dataDir, const std::string& token,
                                        engine::DurableBatch& batch) {
  return batch.Stage(dataDir / kTokenFileName, token + "\n");
}

void LocalPushClient::StoreToken(const std::filesystem::path& dataDir, const std::string& token) {
  WriteTokenFile(dataDir / kTokenFileName, token, nullptr);
}

void LocalPushClient::Register() { tokenReceived_.Raise(this, TokenReceivedEventArgs{token_}); }

void LocalPushClient::Deliver(const std::string& messageId,
                              const std::map<std::string, std::string>& data) {
  MessageReceivedEventArgs args;
  args.Message.From = "local";
  args.Message.MessageId = messageId;
  args.Message.Data = data;
  // Compact output with non-ASCII text left unescaped; the default error handler would throw on
  // invalid UTF-8.
  args.Message.RawData =
      nlohmann::json(data).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  messageReceived_.Raise(this, args);
}

}  // namespace services
