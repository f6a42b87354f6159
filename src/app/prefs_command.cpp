#include "app/prefs_command.h"

#include "platform/store/prefs_admin.h"

namespace app {

int RunPrefsCommand(const std::filesystem::path& dataDir, const std::filesystem::path& keyFile,
                    const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  return store::PrefsAdmin::Run(dataDir, keyFile, args, out, err);
}

}  // namespace app
