#pragma once
// Everything the engine core takes from settings, as one typed definition with one defaults
// function. The engine reads its settings onto the definition once, when it is made; nothing in
// the core reads a settings key with a fallback of its own.
//
// The defaults are the engine's own, for an engine made without a game's settings (tests, tools).
// A game declares its settings file's keys (content/default_settings.cpp) with the values it
// wants; where it has no reason to differ it declares the same values as here. A test compares
// the whole definition the build reads with these defaults and the build's stated choices.
#include <string>

#include "platform/engine/settings.h"

namespace engine {

struct EngineDef {
  // Application facts ("applicationVersion", "applicationIdentifier", "platform", "developmentBuild").
  std::string applicationVersion = "0.0.0";
  std::string applicationIdentifier = "com.example.game";  // a game declares its own
  std::string platform = "Android";
  bool developmentBuild = false;
  std::string deviceId;  // "deviceId"; empty: the identifier stored per installation

  // Device facts for headless runs ("graphicsTier" 1..3, "screenWidth", "screenHeight", ...).
  int graphicsTier = 3;
  int screenWidth = 1920;
  int screenHeight = 1080;
  std::string deviceModel, operatingSystem;
  std::string processorType;  // empty: the machine's processor name
  int processorCount = 0;     // 0: the machine's count
  int systemMemoryMB = 0;     // 0: the machine's memory size
  std::string graphicsDeviceName, graphicsDeviceType, graphicsDeviceVersion;
  int graphicsMemoryMB = 0;
  bool graphicsMultiThreaded = false, supportsComputeShaders = false, supportsShadows = false;
  int qualityLevel = 2;  // "qualityLevel": 0 Low, 1 Medium, 2 High

  // The core ("randomSeed": 0 seeds from the clock; "taskThreads": below 1 means 1).
  int randomSeed = 0;
  int taskThreads = 4;

  bool operator==(const EngineDef&) const = default;
};

EngineDef DefaultEngineDef();

// DefaultEngineDef() with every key named above that settings declares read over it, under the
// key's declared type (a key declared with another type throws SettingsError naming it).
EngineDef ReadEngineDef(const Settings& settings);

}  // namespace engine
