#include "platform/engine/application.h"

#include <fstream>
#include <random>
#include <system_error>

#include "platform/engine/durable_file.h"
#include "platform/engine/log.h"

namespace engine {
namespace {

std::string MakeDeviceId() {
  std::random_device rd;
  static const char* hex = "0123456789abcdef";
  std::string id;
  for (int i = 0; i < 32; ++i) id += hex[rd() % 16];
  return id;
}

// The identifier lives in <dataDir>/device_id; made once per installation.
std::string StoredDeviceId(const std::filesystem::path& dataDir, FolderSync* folderSync) {
  if (dataDir.empty()) return "headless-device";
  std::filesystem::path file = dataDir / "device_id";
  {
    std::ifstream in(file);
    std::string id;
    if (in && std::getline(in, id) && !id.empty()) return id;
  }
  std::string id = MakeDeviceId();
  if (std::string error = WriteFileDurably(file, id + "\n", folderSync); !error.empty())
    Log::Error("cannot store the device identifier in " + file.string() + ": " + error);
  return id;
}

}  // namespace

Application::Application(const Settings& settings, const std::filesystem::path& dataDir, FolderSync* folderSync)
    : settings_(&settings) {
  auto str = [&](const char* key, const char* fallback) {
    return settings.Has(key) ? settings.GetString(key) : std::string(fallback);
  };
  version_ = str("applicationVersion", "0.0.0");
  identifier_ = str("applicationIdentifier", "com.example.game");
  platform_ = str("platform", "Android");
  developmentBuild_ = settings.Has("developmentBuild") && settings.GetBool("developmentBuild");
  deviceId_ = str("deviceId", "");
  if (deviceId_.empty()) deviceId_ = StoredDeviceId(dataDir, folderSync);
  // Settings name tiers 1..3 as players and studios do; the engine numbers them from 0.
  graphicsTier_ = (settings.Has("graphicsTier") ? settings.GetInt("graphicsTier") : 3) - 1;
  screenWidth_ = settings.Has("screenWidth") ? settings.GetInt("screenWidth") : 1920;
  screenHeight_ = settings.Has("screenHeight") ? settings.GetInt("screenHeight") : 1080;
  auto num = [&](const char* key) { return settings.Has(key) ? settings.GetInt(key) : 0; };
  systemInfo_ = {str("deviceModel", ""),       str("operatingSystem", ""),    str("processorType", ""),
                 num("systemMemoryMB"),        str("graphicsDeviceName", ""), num("graphicsMemoryMB")};
}

void Application::OpenURL(const std::string& url) {
  openedUrls_.push_back(url);
  Log::Info("open url: " + url);
}

void Application::Quit() { quitRequested_ = true; }

}  // namespace engine
