#pragma once
// Application and device facts, taken from settings for headless runs, and the few platform
// actions the game asks for (open a URL, quit, keep the screen awake).
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/engine_def.h"
#include "platform/engine/math.h"
#include "platform/engine/settings.h"

namespace engine {

class DurableBatch;
class FolderSync;


enum class GraphicsTier { Tier1 = 0, Tier2 = 1, Tier3 = 2 };

// What the device reports about itself (shown by the debug performance panel). The processor and
// memory facts come from the machine (machine_info.h) unless a setting names them; the graphics
// facts come from settings, since a headless host has no graphics device to ask (the window host
// reports its renderer's own).
struct SystemInfo {
  std::string deviceModel;
  std::string operatingSystem;
  std::string processorType;
  int processorCount = 0;
  int systemMemorySizeMB = 0;
  std::string graphicsDeviceName;
  int graphicsMemorySizeMB = 0;
  std::string graphicsDeviceType;     // the graphics API in use
  std::string graphicsDeviceVersion;  // the driver's version string
  bool graphicsMultiThreaded = false;
  bool supportsComputeShaders = false;
  bool supportsShadows = false;
};

// The per-installation device identifier kept in <dataDir>/device_id, made (and written durably,
// its folder entry left to folderSync when one is given) when the file holds none; "headless-device"
// for an empty dataDir. A write that fails is logged and the identifier lives for this run only.
// From any thread.
std::string StoredDeviceId(const std::filesystem::path& dataDir, FolderSync* folderSync = nullptr);

// For a first run that makes its per-installation files together (DurableBatch): a new identifier,
// and its staging into <dataDir>/device_id (empty text, or why nothing was staged). The run uses
// the identifier at once (EngineOptions::deviceId); one not stored lives for this run only and is
// reported with ReportDeviceIdNotStored. From any thread.
std::string NewDeviceId();
std::string StageDeviceId(const std::filesystem::path& dataDir, const std::string& id, DurableBatch& batch);
std::filesystem::path DeviceIdFile(const std::filesystem::path& dataDir);
void ReportDeviceIdNotStored(const std::filesystem::path& dataDir, const std::string& problem);

class Application {
 public:
  // The facts of def; settings is what settings() answers. dataDir holds the per-installation
  // device identifier when def.deviceId is empty; one made now leaves its folder entry to
  // folderSync when one is given. Throws SettingsError for a qualityLevel that is no level.
  Application(const EngineDef& def, const Settings& settings, const std::filesystem::path& dataDir,
              FolderSync* folderSync = nullptr);
  // The facts the settings give (ReadEngineDef).
  Application(const Settings& settings, const std::filesystem::path& dataDir, FolderSync* folderSync = nullptr)
      : Application(ReadEngineDef(settings), settings, dataDir, folderSync) {}

  const std::string& version() const { return version_; }
  const std::string& identifier() const { return identifier_; }
  const std::string& platform() const { return platform_; }  // "Android", "IPhonePlayer", ...
  bool isApplePlatform() const { return IsApplePlatform(platform_); }
  // The platform names that count as Apple ones: "IPhonePlayer" and "OSXPlayer".
  static bool IsApplePlatform(std::string_view platform) {
    return platform == "IPhonePlayer" || platform == "OSXPlayer";
  }
  bool isDevelopmentBuild() const { return developmentBuild_; }
  const std::string& deviceUniqueIdentifier() const { return deviceId_; }
  // The engine's tier numbering: 0, 1, 2 for tiers 1 to 3; other values pass through unchanged.
  int graphicsTier() const { return graphicsTier_; }
  int screenWidth() const { return screenWidth_; }
  int screenHeight() const { return screenHeight_; }
  // The host reports the screen's size in pixels when it changes (a window resized); game code
  // only reads it.
  void SetScreenSize(int width, int height) {
    screenWidth_ = width;
    screenHeight_ = height;
  }
  const SystemInfo& systemInfo() const { return systemInfo_; }
  const Settings& settings() const { return *settings_; }

  // The URL opener records every address and logs it.
  void OpenURL(const std::string& url);
  const std::vector<std::string>& openedUrls() const { return openedUrls_; }

  void Quit();
  bool quitRequested() const { return quitRequested_; }

  // Rendering quality levels, by index: 0 Low, 1 Medium, 2 High. The level at start is the
  // "qualityLevel" setting (High when undeclared).
  const std::vector<std::string>& qualityLevelNames() const { return qualityLevelNames_; }
  int GetQualityLevel() const { return qualityLevel_; }
  // Switches to the level at index. With applyExpensiveChanges false the costly parts of the switch
  // (anti-aliasing, render targets) wait for the renderer's next natural reset; the headless host
  // only records which way it was asked. An index outside the levels is refused: nothing changes,
  // an error line names the index, and the result is false.
  bool SetQualityLevel(int index, bool applyExpensiveChanges);
  bool expensiveChangesApplied() const { return expensiveChangesApplied_; }

  // Frames per second the host aims for; -1 is the platform's default rate.
  int targetFrameRate = -1;
  bool screenNeverSleeps = false;
  float audioListenerVolume = 1;
  bool audioListenerPause = false;
  // Where the pointer is on the screen, in pixels from the bottom-left corner: the mouse, or on a
  // touch screen the touch. The host keeps it current (the window host from its mouse events, the
  // headless console through `pointer X Y`); game code only reads it. (0, 0) until the host says.
  Vector2 pointerPosition;
  // How far the device is tilted left or right, as a steering value: −1 fully left, 0 level, 1
  // fully right. The host keeps it current (the window host from the device's accelerometer, or
  // from the mouse's horizontal position in the window when there is none; the headless console
  // through `tilt X`); game code only reads it. 0 until the host says.
  float tilt = 0;

 private:
  const Settings* settings_;
  std::string version_, identifier_, platform_, deviceId_;
  bool developmentBuild_ = false;
  int graphicsTier_ = 2;
  int screenWidth_ = 0, screenHeight_ = 0;
  SystemInfo systemInfo_;
  std::vector<std::string> qualityLevelNames_{"Low", "Medium", "High"};
  int qualityLevel_ = 2;
  bool expensiveChangesApplied_ = true;
  std::vector<std::string> openedUrls_;
  bool quitRequested_ = false;
};

}  // namespace engine
