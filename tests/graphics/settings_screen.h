#pragma once
// A fresh store and an engine (made by the session builder) with the device facts the settings
// screen reads, for the graphics component tests. Objects are made inside Build(), where fields
// are set before anything wakes.
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "platform/engine/engine.h"
#include "platform/session/local_session.h"
#include "platform/store/prefs.h"
#include "platform/store/temp_dir.h"
#include "platform/ui/button.h"
#include "platform/ui/widgets.h"

namespace graphics_test {

inline const engine::Color kOn{0, 1, 0, 1};
inline const engine::Color kOff{1, 0, 0, 1};
inline const engine::Color kSceneColour{0.2f, 0.2f, 0.2f, 1};  // what the scene painted

struct Device {
  bool developmentBuild = true;
  int graphicsTier = 2;  // 1..3 as players count them
  int screenWidth = 1080;
  int screenHeight = 1920;
};

class SettingsScreen {
 public:
  explicit SettingsScreen(Device device = {}, const std::map<std::string, int>& stored = {})
      : session_(DeviceSettings(device), {.dataDir = dir_.Path()}) {
    for (const auto& [key, value] : stored) store::Prefs::SetInt(key, value);
  }

  engine::Engine& e() { return *session_.engine; }

  void Build(const std::function<void(engine::Engine&)>& build) {
    engine::Engine::BuildScope scope(e());
    build(e());
  }
  void Frame() { e().Tick(1 / 60.f); }

  // A button with an image painted kSceneColour.
  ui::Button& Button(const std::string& name, engine::GameObject* parent = nullptr) {
    engine::GameObject& o = e().CreateObject(name, parent ? &parent->transform() : nullptr);
    o.AddComponent<ui::Image>().color = kSceneColour;
    return o.AddComponent<ui::Button>();
  }
  static engine::Color ColourOf(const ui::Button& b) { return b.gameObject().GetComponent<ui::Image>()->color; }

  static std::optional<int> Stored(const std::string& key) {
    if (!store::Prefs::HasKey(key)) return std::nullopt;
    return store::Prefs::GetInt(key);
  }

 private:
  static engine::Settings DeviceSettings(const Device& device) {
    engine::Settings s;
    s.Declare("developmentBuild", device.developmentBuild);
    s.Declare("graphicsTier", device.graphicsTier);
    s.Declare("screenWidth", device.screenWidth);
    s.Declare("screenHeight", device.screenHeight);
    s.Declare("processorType", std::string("Test CPU"));
    s.Declare("systemMemoryMB", 3712);
    s.Declare("graphicsDeviceName", std::string("Test GPU"));
    s.Declare("graphicsMemoryMB", 1024);
    s.Declare("graphicsDeviceType", std::string("Vulkan"));
    s.Declare("graphicsDeviceVersion", std::string("Vulkan 1.3.2"));
    s.Declare("graphicsMultiThreaded", true);
    s.Declare("supportsComputeShaders", false);
    s.Declare("supportsShadows", true);
    return s;
  }

  store_test::TempDir dir_;
  session::LocalSession session_;  // the store, attached, and the engine
};

}  // namespace graphics_test
