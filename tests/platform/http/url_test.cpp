#include "platform/http/url.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/http/http_client.h"

namespace {

TEST(Url, ParsesWhatTheClientCanFetch) {
  struct Case {
    const char* url;
    const char* scheme;  // nullptr: not an address the client fetches
    const char* host;
  };
  const Case cases[] = {
      {"https://example.com/config.json", "https", "example.com"},
      {"HTTPS://Example.com/", "https", "example.com"},
      {"http://127.0.0.1:8080/x", "http", "127.0.0.1"},
      {"http://user@127.0.0.1@evil.example/", nullptr, nullptr},
      {"http://[::1]:80/", "http", "[::1]"},
      {"file:///etc/hostname", "file", ""},
      {"ftp://example.com/", nullptr, nullptr},
      {"config.json", nullptr, nullptr},
      {"https://", nullptr, nullptr},
      {"", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    const auto parts = http::ParseUrl(c.url);
    if (c.scheme == nullptr) {
      EXPECT_FALSE(parts.has_value()) << parts->scheme << " " << parts->host;
      continue;
    }
    ASSERT_TRUE(parts.has_value());
    EXPECT_EQ(parts->scheme, c.scheme);
    EXPECT_EQ(parts->host, c.host);
  }
}

TEST(Url, LoopbackHostsAreThisMachineOnly) {
  for (const char* host : {"localhost", "127.0.0.1", "127.255.0.9", "[::1]"}) {
    EXPECT_TRUE(http::IsLoopbackHost(host)) << host;
  }
  for (const char* host : {"", "128.0.0.1", "127.evil.example", "localhost.example", "10.0.0.1", "[::2]"}) {
    EXPECT_FALSE(http::IsLoopbackHost(host)) << host;
  }
}

TEST(Url, FileUrlReadsBackAPathWithAnyCharacters) {
  const auto dir = std::filesystem::temp_directory_path() /
                   ("nl url " + std::to_string(::getpid()) + " #1 ?x=%41 \xC3\xA9");
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "config.json") << "{}";
  const std::string url = http::FileUrl(dir / "config.json");
  EXPECT_EQ(url.find(' '), std::string::npos) << url;

  http::Request request;
  request.url = url;
  const http::Response response = http::Get(request);
  EXPECT_TRUE(response.transportOk) << url << ": " << response.error;
  EXPECT_EQ(response.body, "{}");
  std::filesystem::remove_all(dir);
}

}  // namespace
