#pragma once
// Fixtures for tests that drive a game session without the build: the scene objects are the
// test's own, the store a fresh folder that goes with the fixture.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>

#include "app/game_session.h"
#include "app/headless_host.h"
#include "app/script.h"
#include "content/default_settings.h"

namespace test_support {

// A session on the default settings storing under a folder named after `name` and the process.
class ScratchSessionTest : public ::testing::Test {
 protected:
  explicit ScratchSessionTest(const std::string& name)
      : dir(std::filesystem::temp_directory_path() / ("nightlane-" + name + "-" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(dir);
    engine::Settings s = content::DefaultSettings();
    s.Set("dataDir", dir.string());
    session = std::make_unique<app::GameSession>(std::move(s));
  }
  ~ScratchSessionTest() override {
    session.reset();
    std::filesystem::remove_all(dir);
  }
  std::filesystem::path dir;
  std::unique_ptr<app::GameSession> session;
};

// The same with the headless host and a script runner: Run parses and runs a script named `file`.
class ScriptSessionTest : public ScratchSessionTest {
 protected:
  ScriptSessionTest(const std::string& name, std::string file)
      : ScratchSessionTest(name), host(std::make_unique<app::HeadlessHost>(*session, false)), file_(std::move(file)) {}
  ~ScriptSessionTest() override { host.reset(); }
  app::RunResult Run(const std::string& text) {
    app::ScriptRunner runner(*session, *host, out, err, file_);
    return runner.Run(app::ParseScript(text, file_));
  }
  std::unique_ptr<app::HeadlessHost> host;
  std::ostringstream out, err;

 private:
  std::string file_;
};

}  // namespace test_support
