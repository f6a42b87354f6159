#include "platform/engine/application.h"

#include <fstream>
#include <random>
#include <system_error>

#include "platform/engine/durable_file.h"
#include "platform/engine/log.h"
#include "platform/engine/machine_info.h"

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
std::string StoredDeviceId(const std::filesystem::path& dataDir) {
  if (dataDir.empty()) return "headless-device";
  std::filesystem::path file = dataDir / "device_id";
  {
    std::ifstream in(file);
    std::string id;
    if (in && std::getline(in, id) && !id.empty()) return id;
  }
  std::string id = MakeDeviceId();
  if (std::string error = WriteFileDurably(file, id + "\n"); !error.empty())
    Log::Error("cannot store the device identifier in " + file.string() + ": " + error);
  return id;
}

}  // namespace

Application::Application(const Settings& settings, const std::filesystem::path& dataDir) : settings_(&settings) {
  auto str = [&](const char* key, const char* fallback) {
    return settings.Has(key) ? settings.GetString(key) : std::string(fallback);
  };
  version_ = str("applicationVersion", "0.0.0");
  identifier_ = str("applicationIdentifier", "com.example.game");
  platform_ = str("platform", "Android");
  developmentBuild_ = settings.Has("developmentBuild") && settings.GetBool("developmentBuild");
  deviceId_ = str("deviceId", "");
  if (deviceId_.empty()) deviceId_ = StoredDeviceId(dataDir);
  // Settings name tiers 1..3 as players and studios do; the engine numbers them from 0.
  graphicsTier_ = (settings.Has("graphicsTier") ? settings.GetInt("graphicsTier") : 3) - 1;
  screenWidth_ = settings.Has("screenWidth") ? settings.GetInt("screenWidth") : 1920;
  screenHeight_ = settings.Has("screenHeight") ? settings.GetInt("screenHeight") : 1080;
  auto num = [&](const char* key) { return settings.Has(key) ? settings.GetInt(key) : 0; };
  auto flag = [&](const char* key) { return settings.Has(key) && settings.GetBool(key); };
  // Processor and memory: a non-empty setting wins, else the machine's own answer.
  const MachineInfo machine = ReadMachineInfo();
  systemInfo_.deviceModel = str("deviceModel", "");
  systemInfo_.operatingSystem = str("operatingSystem", "");
  systemInfo_.processorType = str("processorType", "");
  if (systemInfo_.processorType.empty()) systemInfo_.processorType = machine.processorName;
  systemInfo_.processorCount = num("processorCount") > 0 ? num("processorCount") : machine.processorCount;
  systemInfo_.systemMemorySizeMB = num("systemMemoryMB") > 0 ? num("systemMemoryMB") : machine.memoryMB;
  systemInfo_.graphicsDeviceName = str("graphicsDeviceName", "");
  systemInfo_.graphicsMemorySizeMB = num("graphicsMemoryMB");
  systemInfo_.graphicsDeviceType = str("graphicsDeviceType", "");
  systemInfo_.graphicsDeviceVersion = str("graphicsDeviceVersion", "");
  systemInfo_.graphicsMultiThreaded = flag("graphicsMultiThreaded");
  systemInfo_.supportsComputeShaders = flag("supportsComputeShaders");
  systemInfo_.supportsShadows = flag("supportsShadows");

  if (settings.Has("qualityLevel")) {
    const int level = settings.GetInt("qualityLevel");
    if (level < 0 || level >= static_cast<int>(qualityLevelNames_.size()))
      throw SettingsError("setting \"qualityLevel\" must be a quality level from 0 to " +
                          std::to_string(qualityLevelNames_.size() - 1) + ", got " + std::to_string(level));
    qualityLevel_ = level;
  }
}

bool Application::SetQualityLevel(int index, bool applyExpensiveChanges) {
  if (index < 0 || index >= static_cast<int>(qualityLevelNames_.size())) {
    Log::Error("SetQualityLevel: " + std::to_string(index) + " is not a quality level (0 to " +
               std::to_string(qualityLevelNames_.size() - 1) + ")");
    return false;
  }
  qualityLevel_ = index;
  expensiveChangesApplied_ = applyExpensiveChanges;
  return true;
}

void Application::OpenURL(const std::string& url) {
  openedUrls_.push_back(url);
  Log::Info("open url: " + url);
}

void Application::Quit() { quitRequested_ = true; }

}  // namespace engine
