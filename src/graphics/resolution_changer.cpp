/*
 * Sets the frame rate in every build and, in development builds, fills a debug panel with the
 * stored FPS switch, screen size, system information and hardware tier. Awake seeds the stored
 * switch before Start reads it. A click changes the stored value and then goes through the same
 * FPSCheck as Start, so the store is the one source for both button and overlay. An unassigned
 * text reference just skips its own line.
 */
#include "graphics/resolution_changer.h"

#include <charconv>

#include "graphics/stored_switch.h"
#include "platform/engine/engine.h"
#include "platform/store/prefs.h"
#include "platform/ui/fps_counter.h"
#include "settings/prefs_encrypted_keys.h"

namespace {

const std::string& ShowFpsKey() { return PrefsEncryptedKeys::_SHOW_FPS; }

const char* TrueFalse(bool value) { return value ? "True" : "False"; }

}  // namespace

bool ResolutionChanger::IsDebugBuild() const { return engine().app().isDevelopmentBuild(); }

void ResolutionChanger::Awake() {
  engine().app().targetFrameRate = targetFPS;
  if (!IsDebugBuild()) {
    if (engine::GameObject* panel = debugPanel.Get()) panel->SetActive(false);
    return;
  }
  // Written only when the key is missing, so a choice stored in an earlier run survives.
  if (!store::Prefs::HasKey(ShowFpsKey())) store::Prefs::SetInt(ShowFpsKey(), 0);
}

void ResolutionChanger::Start() {
  if (!IsDebugBuild()) return;
  FPSCheck();
  ScreenResolutionCheck();
  SystemInfoSet();
  if (ui::Text* tier = hardwareTier.Get()) tier->text = "Hardware: " + TierName(engine().app().graphicsTier());
}

void ResolutionChanger::ScreenResolutionCheck() {
  if (!IsDebugBuild()) return;
  ui::Text* line = screenResolution.Get();
  if (line == nullptr) return;
  // Assigned piece by piece into the text's own storage: no allocation once it is long enough.
  char width[16], height[16];
  // to_chars writes no terminating null, so the returned end pointer gives the length; sixteen
  // characters hold any 32-bit int, sign included.
  const char* widthEnd = std::to_chars(width, width + sizeof width, engine().app().screenWidth()).ptr;
  const char* heightEnd = std::to_chars(height, height + sizeof height, engine().app().screenHeight()).ptr;
  line->text.assign("Screen: ");
  line->text.append(width, static_cast<std::size_t>(widthEnd - width));
  line->text.push_back('x');
  line->text.append(height, static_cast<std::size_t>(heightEnd - height));
}

void ResolutionChanger::FPSOnClick() {
  if (!IsDebugBuild()) return;
  FlipStoredSwitch(ShowFpsKey());
  FPSCheck();
}

void ResolutionChanger::FPSCheck() {
  // The button is updated before the overlay test, so it follows the stored value even when no
  // overlay exists.
  const int stored = ShowStoredSwitch(ShowFpsKey(), fpsButton.Get(), enabledColor, disabledColor);
  ui::FPSCounter* overlay = ui::FPSCounter::Instance();
  if (overlay == nullptr) return;
  if (stored == 0) overlay->gameObject().SetActive(false);
  if (stored == 1) overlay->gameObject().SetActive(true);
}

void ResolutionChanger::SystemInfoSet() {
  if (ui::Text* block = systemInfo.Get()) block->text = SystemInfoText(engine().app().systemInfo());
}

std::string ResolutionChanger::SystemInfoText(const engine::SystemInfo& info) {
  return "<b>SYSTEM INFO:</b>\nCPU: " + info.processorType + "\nRAM: " + std::to_string(info.systemMemorySizeMB) +
         " MB\nGPU: " + info.graphicsDeviceName + "\nVRAM: " + std::to_string(info.graphicsMemorySizeMB) +
         " MB\nGPU API: " + info.graphicsDeviceType + "\nGPU Driver: " + info.graphicsDeviceVersion +
         "\nGPU Multi-Thread: " + TrueFalse(info.graphicsMultiThreaded) + "\nCompute Shader: " +
         TrueFalse(info.supportsComputeShaders) + "\nSupport Shadows: " + TrueFalse(info.supportsShadows) + "\n";
}

std::string ResolutionChanger::TierName(int engineTier) {
  // Engine tiers count from 0 and the shown names from 1: tier 1 gives "TIER2", while 3 gives
  // plain "3".
  if (engineTier >= 0 && engineTier <= 2) return "TIER" + std::to_string(engineTier + 1);
  return std::to_string(engineTier);
}
