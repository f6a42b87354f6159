/*
 * Gathers the facts about the application and device at construction and records what the game
 * asks for afterwards. The device identifier comes from the definition, else from the stored file,
 * else it is newly made and written. Quality changes, opened addresses and the quit request are
 * only kept as state here, for others to read.
 */
#include "platform/engine/application.h"

#include <fstream>
#include <limits>
#include <random>
#include <system_error>

#include "platform/engine/durable_file.h"
#include "platform/engine/log.h"
#include "platform/engine/machine_info.h"

namespace engine {

std::string NewDeviceId() {
  std::random_device rd;
  static const char* hex = "0123456789abcdef";
  std::string id;
  for (int i = 0; i < 32; ++i) id += hex[rd() % 16];
  return id;
}

std::string StoredDeviceId(const std::filesystem::path& dataDir, FolderSync* folderSync) {
  // Without a data folder no file is read or written, and such runs all share this identifier.
  if (dataDir.empty()) return "headless-device";
  const std::filesystem::path file = DeviceIdFile(dataDir);
  {
    // The inner scope closes the reader before the same file is written below. An empty first line
    // counts as no identifier.
    std::ifstream in(file);
    std::string id;
    if (in && std::getline(in, id) && !id.empty()) return id;
  }
  std::string id = NewDeviceId();
  // A failed write is only reported; the new identifier is still returned.
  if (std::string error = WriteFileDurably(file, id + "\n", folderSync); !error.empty())
    ReportDeviceIdNotStored(dataDir, error);
  return id;
}

std::filesystem::path DeviceIdFile(const std::filesystem::path& dataDir) { return dataDir / "device_id"; }

std::string StageDeviceId(const std::filesystem::path& dataDir, const std::string& id, DurableBatch& batch) {
  // Same content as StoredDeviceId writes, so a later run reads the identifier back without the
  // newline.
  return batch.Stage(DeviceIdFile(dataDir), id + "\n");
}

void ReportDeviceIdNotStored(const std::filesystem::path& dataDir, const std::string& problem) {
  Log::Error("cannot store the device identifier in " + DeviceIdFile(dataDir).string() + ": " + problem);
}

// Settings are kept by pointer, so they must outlive this object. Tier 1 is stored as 0; the
// smallest int is kept as it is, since subtracting one would overflow.
Application::Application(const EngineDef& def, const Settings& settings, const std::filesystem::path& dataDir,
                         FolderSync* folderSync)
    : settings_(&settings),
      version_(def.applicationVersion),
      identifier_(def.applicationIdentifier),
      platform_(def.platform),
      deviceId_(def.deviceId),
      developmentBuild_(def.developmentBuild),
      // Settings name tiers 1..3 as players and studios do; the engine numbers them from 0.
      graphicsTier_(def.graphicsTier > std::numeric_limits<int>::min() ? def.graphicsTier - 1 : def.graphicsTier),
      screenWidth_(def.screenWidth),
      screenHeight_(def.screenHeight) {
  // An identifier given in the definition wins, and the data folder is then not touched.
  if (deviceId_.empty()) deviceId_ = StoredDeviceId(dataDir, folderSync);
  // Processor and memory: a non-empty setting wins, else the machine's own answer.
  const MachineInfo machine = ReadMachineInfo();
  systemInfo_.deviceModel = def.deviceModel;
  systemInfo_.operatingSystem = def.operatingSystem;
  systemInfo_.processorType = def.processorType.empty() ? machine.processorName : def.processorType;
  // Zero or a negative number counts as not set, and the machine's answer is used; the memory size
  // follows the same rule.
  systemInfo_.processorCount = def.processorCount > 0 ? def.processorCount : machine.processorCount;
  systemInfo_.systemMemorySizeMB = def.systemMemoryMB > 0 ? def.systemMemoryMB : machine.memoryMB;
  systemInfo_.graphicsDeviceName = def.graphicsDeviceName;
  systemInfo_.graphicsMemorySizeMB = def.graphicsMemoryMB;
  systemInfo_.graphicsDeviceType = def.graphicsDeviceType;
  systemInfo_.graphicsDeviceVersion = def.graphicsDeviceVersion;
  systemInfo_.graphicsMultiThreaded = def.graphicsMultiThreaded;
  systemInfo_.supportsComputeShaders = def.supportsComputeShaders;
  systemInfo_.supportsShadows = def.supportsShadows;

  const int level = def.qualityLevel;
  // The size is cast to int so that a negative level is not compared as a huge unsigned one. With
  // three names, 2 passes and 3 throws. A new device identifier may already be stored by then.
  if (level < 0 || level >= static_cast<int>(qualityLevelNames_.size()))
    throw SettingsError("setting \"qualityLevel\" must be a quality level from 0 to " +
                        std::to_string(qualityLevelNames_.size() - 1) + ", got " + std::to_string(level));
  qualityLevel_ = level;
}

bool Application::SetQualityLevel(int index, bool applyExpensiveChanges) {
  // Refused before anything is assigned, so the level and the expensive-changes flag stay a
  // matching pair.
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
  // Each call adds an entry, repeats included, in call order.
  openedUrls_.push_back(url);
  Log::Info("open url: " + url);
}

// Only raises a flag and returns, so the caller's code runs on; nothing in this class lowers it
// again.
void Application::Quit() { quitRequested_ = true; }

}  // namespace engine
