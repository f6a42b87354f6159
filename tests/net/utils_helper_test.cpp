/*
 * Checks that fetching a page as text gives exactly one zero-padded block when the server answers
 * with a success status, and an empty string on any other status or a transport failure. Each test
 * gets its own loopback server, whose routes are registered before it starts; the tests then fetch
 * paths from it and compare the whole block, padding included.
 */
#include "net/utils_helper.h"

#include <gtest/gtest.h>

#include "platform/http/loopback_server.h"

namespace {

using testing_support::LoopbackServer;

// Resizing fills short text with NUL bytes up to the block size and would cut longer text, so a
// comparison also covers the bytes behind the body.
std::string Padded(const std::string& text) {
  std::string block = text;
  block.resize(UtilsHelper::kReadBlockSize, '\0');
  return block;
}

class GetHtmlFromUriTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& r = server.Routes();
    // The path names the status and the optional query parameter the body, so one route serves
    // every status case.
    r.Get(R"(/status/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
      res.status = std::stoi(req.matches[1]);
      res.set_content(req.has_param("body") ? req.get_param_value("body") : "", "text/html");
    });
    r.Get("/long", [](const httplib::Request&, httplib::Response& res) {
      std::string body;
      for (int i = 0; i < 100; ++i) body += std::to_string(i % 10);
      res.set_content(body, "text/html");
    });
    r.Get("/split-character", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(std::string(79, 'a') + "\xC3\xA9" + "tail", "text/html; charset=utf-8");
    });
    r.Get("/bom", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("\xEF\xBB\xBF<html>", "text/html");
    });
    r.Get("/moved", [](const httplib::Request&, httplib::Response& res) {
      res.set_redirect("/status/200?body=landed");
    });
    r.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
      server.WaitForRelease(std::chrono::seconds(10));
      res.set_content("late", "text/html");
    });
    server.Start();
  }

  std::string Fetch(const std::string& path) { return UtilsHelper::GetHtmlFromUri(server.Url(path), 2.0); }

  LoopbackServer server;
};

TEST_F(GetHtmlFromUriTest, SuccessStatusesGiveOneFullBlock) {
  const std::pair<const char*, std::string> cases[] = {
      {"/status/200", Padded("")},
      {"/status/200?body=%3Chtml%3E", Padded("<html>")},
      {"/status/204", Padded("")},
      {"/status/298?body=fine", Padded("fine")},
      {"/moved", Padded("landed")},
  };
  for (const auto& [path, expected] : cases) {
    SCOPED_TRACE(path);
    const std::string text = Fetch(path);
    EXPECT_EQ(text.size(), UtilsHelper::kReadBlockSize);
    EXPECT_EQ(text, expected);
  }
}

TEST_F(GetHtmlFromUriTest, OtherStatusesGiveEmptyText) {
  // 298 counts as success in the test above, so 299 is the first refused status; the bodies show
  // that refused content is dropped.
  for (const char* path : {"/status/299?body=almost", "/status/300?body=x", "/status/404?body=x",
                           "/status/500?body=x", "/status/503"}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(Fetch(path), "");
  }
}

TEST_F(GetHtmlFromUriTest, OnlyTheFirstBlockIsTaken) {
  std::string expected;
  for (int i = 0; i < 80; ++i) expected += std::to_string(i % 10);
  EXPECT_EQ(Fetch("/long"), expected);
}

TEST_F(GetHtmlFromUriTest, BlockHoldsWholeUtf8CharactersWithoutTheByteOrderMark) {
  // The two-byte character would begin at byte 80 and end at byte 81, so it is left out whole and
  // one NUL takes its place.
  EXPECT_EQ(Fetch("/split-character"), Padded(std::string(79, 'a')));
  EXPECT_EQ(Fetch("/bom"), Padded("<html>"));
}

TEST_F(GetHtmlFromUriTest, TransportFailuresGiveEmptyText) {
  EXPECT_EQ(UtilsHelper::GetHtmlFromUri(testing_support::RefusingUrl(), 2.0), "");
  // The handler may hold its answer for ten seconds, far beyond the 0.3 allowed here.
  EXPECT_EQ(UtilsHelper::GetHtmlFromUri(server.Url("/slow"), 0.3), "");
  EXPECT_EQ(UtilsHelper::GetHtmlFromUri("not an address", 2.0), "");
}

}  // namespace
