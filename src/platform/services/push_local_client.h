#pragma once
// The push-messaging client we ship: no service behind it. The registration token is made once
// per installation and kept in a file under the data directory; messages are injected by the
// host (the console's "push" command, tests).
//
// Contract:
//  - The constructor loads the token from <dataDir>/push_token, or makes a new one (32 lowercase
//    hex digits from the OS random source) when the file is missing or does not hold such a token,
//    and stores it (written to a temporary file and renamed, so a crash leaves the old file or the
//    new one). Throws std::runtime_error naming the path when the token cannot be stored or no
//    random bytes can be read.
//  - Register raises TokenReceived with the token, on the caller's thread, each time it is called.
//  - Deliver raises MessageReceived on the caller's thread with From "local", MessageType empty,
//    Data as given and RawData the data as a JSON object text (keys in order; invalid UTF-8
//    replaced by U+FFFD).
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "platform/services/push_messaging_client.h"

namespace engine {
class DurableBatch;
class FolderSync;
}

namespace services {

class LocalPushClient final : public PushMessagingClient {
 public:
  static constexpr const char* kTokenFileName = "push_token";

  // A token made now leaves its folder entry to folderSync when one is given.
  explicit LocalPushClient(std::filesystem::path dataDir, engine::FolderSync* folderSync = nullptr);

  // A first run's token, made here (32 lowercase hex digits; throws std::runtime_error when no
  // random bytes can be read) and used at once by a client made WithNewToken, while a batch of
  // files made together stores it (StageToken: empty text on success, else why nothing was
  // staged). When the batch could not, StoreToken stores it as the constructor would, throwing
  // as it does.
  static std::string NewToken();
  static std::unique_ptr<LocalPushClient> WithNewToken(std::string token);
  static std::string StageToken(const std::filesystem::path& dataDir, const std::string& token,
                                engine::DurableBatch& batch);
  static void StoreToken(const std::filesystem::path& dataDir, const std::string& token);

  const std::string& Token() const { return token_; }

  void Register();
  void Deliver(const std::string& messageId, const std::map<std::string, std::string>& data);

 private:
  LocalPushClient() = default;

  std::string token_;
};

}  // namespace services
