/*
 * Builds the engine's definition by starting from the struct's member initializers and overwriting
 * a field only where the settings have its key.
 */
#include "platform/engine/engine_def.h"

#include <type_traits>

namespace engine {

EngineDef DefaultEngineDef() { return EngineDef{}; }

EngineDef ReadEngineDef(const Settings& settings) {
  EngineDef def = DefaultEngineDef();
  // The field's own type picks the getter, so a new string, bool or int field needs just one more
  // call below; any other type would fall through to GetInt.
  auto read = [&](const char* key, auto& field) {
    // Presence decides, not value: a key set to 0, false or an empty string still replaces the
    // default.
    if (!settings.Has(key)) return;
    using Field = std::decay_t<decltype(field)>;
    if constexpr (std::is_same_v<Field, std::string>) field = settings.GetString(key);
    else if constexpr (std::is_same_v<Field, bool>) field = settings.GetBool(key);
    else field = settings.GetInt(key);
  };
  read("applicationVersion", def.applicationVersion);
  read("applicationIdentifier", def.applicationIdentifier);
  read("platform", def.platform);
  read("developmentBuild", def.developmentBuild);
  read("deviceId", def.deviceId);
  read("graphicsTier", def.graphicsTier);
  read("screenWidth", def.screenWidth);
  read("screenHeight", def.screenHeight);
  read("deviceModel", def.deviceModel);
  read("operatingSystem", def.operatingSystem);
  read("processorType", def.processorType);
  read("processorCount", def.processorCount);
  read("systemMemoryMB", def.systemMemoryMB);
  read("graphicsDeviceName", def.graphicsDeviceName);
  read("graphicsMemoryMB", def.graphicsMemoryMB);
  read("graphicsDeviceType", def.graphicsDeviceType);
  read("graphicsDeviceVersion", def.graphicsDeviceVersion);
  read("graphicsMultiThreaded", def.graphicsMultiThreaded);
  read("supportsComputeShaders", def.supportsComputeShaders);
  read("supportsShadows", def.supportsShadows);
  read("qualityLevel", def.qualityLevel);
  read("randomSeed", def.randomSeed);
  // Stored as read, with no clamping: a taskThreads of 0 replaces the 4 and stays 0 in the
  // definition.
  read("taskThreads", def.taskThreads);
  return def;
}

}  // namespace engine
