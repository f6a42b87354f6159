#pragma once
// A fresh store and an engine with the device facts the settings screen reads, for the graphics
// component tests. Objects are made inside Build(), where fields are set before anything wakes.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/engine/engine.h"
#include "platform/store/prefs.h"
#include "platform/store/prefs_store.h"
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
  explicit SettingsScreen(Device device = {}, std::map<std::string, int> stored = {})
      : prefs_(std::make_unique<store::PrefsStore>(dir_.Path())) {
    store::Prefs::Attach(prefs_.get());
    for (const auto& [key, value] : stored) store::Prefs::SetInt(key, value);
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
    engine_ = std::make_unique<engine::Engine>(std::move(s));
  }
  ~SettingsScreen() {
    engine_.reset();  // then the store, which detaches itself
  }

  engine::Engine& e() { return *engine_; }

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
  store_test::TempDir dir_;
  std::unique_ptr<store::PrefsStore> prefs_;
  std::unique_ptr<engine::Engine> engine_;
};

}  // namespace graphics_test
