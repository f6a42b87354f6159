#pragma once
// `nightlane prefs ...`: support commands over the preferences store (see store::PrefsAdmin for the
// commands and exit status).
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace app {

int RunPrefsCommand(const std::filesystem::path& dataDir, const std::filesystem::path& keyFile,
                    const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace app
