/*
 * Turns a press on a quality button into a stored level, an engine quality change and a recolour,
 * in that order. Check reads the level back from the store instead of taking it as an argument, so
 * a press and the component's start share one path. The write therefore has to come before the
 * call to Check.
 */
#include "graphics/graphics_level.h"

#include "graphics/button_colour.h"
#include "platform/engine/engine.h"
#include "platform/store/prefs.h"
#include "settings/prefs_encrypted_keys.h"

namespace {
const std::string& QualityKey() { return PrefsEncryptedKeys::_QUALITY_LEVEL; }
}  // namespace

void GraphicsLevel::Awake() {
  if (!store::Prefs::HasKey(QualityKey())) store::Prefs::SetInt(QualityKey(), 2);
}

void GraphicsLevel::SetResolutionQuality(int q) {
  int index = 0;
  switch (q) {
    case 3:
      store::Prefs::SetInt(QualityKey(), 3);
      index = 2;
      break;
    case 2:
      store::Prefs::SetInt(QualityKey(), 2);
      index = 1;
      break;
    case 1:
      store::Prefs::SetInt(QualityKey(), 1);
      index = 0;
      break;
    // Leaves before the engine call, as index is still 0 here and would select the low level.
    default:
      return;
  }
  engine().app().SetQualityLevel(index, true);
  Check();
}

void GraphicsLevel::Check() {
  ui::Button* low = lowButton.Get();
  ui::Button* medium = mediumButton.Get();
  ui::Button* high = highButton.Get();
  // One missing button leaves the other two uncoloured as well.
  if (low == nullptr || medium == nullptr || high == nullptr) return;
  // Read anew for each test, as the three tests stand apart.
  if (store::Prefs::GetInt(QualityKey()) == 1) {
    ColourButton(low, activeColor);
    ColourButton(medium, deactiveColor);
    ColourButton(high, deactiveColor);
  }
  if (store::Prefs::GetInt(QualityKey()) == 2) {
    ColourButton(low, deactiveColor);
    ColourButton(medium, activeColor);
    ColourButton(high, deactiveColor);
  }
  if (store::Prefs::GetInt(QualityKey()) == 3) {
    ColourButton(low, deactiveColor);
    ColourButton(medium, deactiveColor);
    ColourButton(high, activeColor);
  }
}
