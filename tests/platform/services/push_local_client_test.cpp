/*
 * Exercises a push client that works from a local directory: it keeps a device token in a file
 * there and raises events for registrations and messages. Each test gets a directory of its own,
 * so a token can only come from that test's steps. Clients built one after another on the same
 * directory play the part of separate runs, with the token file as the only state between them.
 */
#include "platform/services/push_local_client.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <vector>

namespace {

using services::LocalPushClient;
using services::MessageReceivedEventArgs;
using services::TokenReceivedEventArgs;

class LocalPushClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps parallel runs apart and the test name keeps tests within a run apart.
    // The directory is only cleared here, not created, so a client has to cope with a missing one.
    dir = std::filesystem::temp_directory_path() /
          ("nl_push_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  // Reads the file without going through the client. A missing file gives an empty string, and
  // reading stops at white space, so a trailing newline would not show.
  std::string StoredToken() const {
    std::ifstream in(dir / LocalPushClient::kTokenFileName);
    std::string token;
    in >> token;
    return token;
  }

  std::filesystem::path dir;
};

TEST_F(LocalPushClientTest, TokenIsMadeOnceAndKeptAcrossRuns) {
  // The temporary client is gone at the end of this statement, so the later one can get the same
  // token only from the file.
  const std::string first = LocalPushClient(dir).Token();
  ASSERT_EQ(first.size(), 32u);
  EXPECT_EQ(first.find_first_not_of("0123456789abcdef"), std::string::npos) << first;
  EXPECT_EQ(StoredToken(), first);
  EXPECT_EQ(LocalPushClient(dir).Token(), first);
  EXPECT_FALSE(std::filesystem::exists(dir / (std::string(LocalPushClient::kTokenFileName) + ".tmp")));

  const auto elsewhere = dir / "other";
  EXPECT_NE(LocalPushClient(elsewhere).Token(), first);
}

TEST_F(LocalPushClientTest, DamagedTokenFileIsReplaced) {
  // Each entry breaks a different rule: empty, too short, not hex, upper-case hex, and 34
  // characters that begin with 32 good ones, so a valid prefix is not enough.
  for (const char* damaged : {"", "short", "ZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZ",
                              "0123456789ABCDEF0123456789ABCDEF", "0123456789abcdef0123456789abcdef00"}) {
    SCOPED_TRACE(damaged);
    std::filesystem::create_directories(dir);
    // The unnamed stream closes at the end of the statement, so the text is on disk before the
    // client opens the file.
    std::ofstream(dir / LocalPushClient::kTokenFileName, std::ios::trunc) << damaged;
    const std::string token = LocalPushClient(dir).Token();
    EXPECT_NE(token, damaged);
    EXPECT_EQ(token.size(), 32u);
    EXPECT_EQ(StoredToken(), token);
  }
}

TEST_F(LocalPushClientTest, UnusableDataDirectoryIsAClearError) {
  std::filesystem::create_directories(dir);
  const auto file = dir / "not-a-directory";
  std::ofstream(file) << "x";
  try {
    // The constructor itself must throw, before any token is asked for, and the message has to
    // name the offending path.
    LocalPushClient client(file);
    FAIL() << "expected an error";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
  }
}

TEST_F(LocalPushClientTest, RegisterRaisesTheTokenEachTime) {
  LocalPushClient client(dir);
  std::vector<std::pair<const void*, std::string>> seen;
  client.TokenReceived.Subscribe(
      decltype(client.TokenReceived)::Handler::From([&](const void* sender, const TokenReceivedEventArgs& e) {
        seen.emplace_back(sender, e.Token);
      }));
  client.Register();
  client.Register();
  ASSERT_EQ(seen.size(), 2u);
  for (const auto& [sender, token] : seen) {
    EXPECT_EQ(sender, &client);
    EXPECT_EQ(token, client.Token());
  }
}

TEST_F(LocalPushClientTest, DeliverRaisesTheMessageWithItsFields) {
  LocalPushClient client(dir);
  std::vector<MessageReceivedEventArgs> seen;
  const void* sender = nullptr;
  client.MessageReceived.Subscribe(decltype(client.MessageReceived)::Handler::From(
      [&](const void* s, const MessageReceivedEventArgs& e) {
        sender = s;
        seen.push_back(e);
      }));

  // The byte 0xff is never valid UTF-8. Data must hand it over unchanged, while RawData has to be
  // valid JSON and so carries the replacement character U+FFFD, the bytes EF BF BD.
  const std::map<std::string, std::string> data = {
      {"title", "Weekend sale"}, {"quote", "say \"hi\""}, {"bad", "\xff"}};
  client.Deliver("msg-1", data);
  client.Deliver("msg-2", {});

  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(sender, &client);
  const auto& first = seen[0].Message;
  EXPECT_EQ(first.From, "local");
  EXPECT_EQ(first.MessageId, "msg-1");
  EXPECT_EQ(first.MessageType, "");
  EXPECT_EQ(first.Data, data);
  const auto raw = nlohmann::json::parse(first.RawData);
  EXPECT_EQ(raw.at("title"), "Weekend sale");
  EXPECT_EQ(raw.at("quote"), "say \"hi\"");
  EXPECT_EQ(raw.at("bad"), "\xEF\xBF\xBD");

  EXPECT_EQ(seen[1].Message.MessageId, "msg-2");
  EXPECT_TRUE(seen[1].Message.Data.empty());
  // No fields must still give an empty JSON object; a default-constructed nlohmann value would
  // print as null instead.
  EXPECT_EQ(seen[1].Message.RawData, "{}");
}

}  // namespace
