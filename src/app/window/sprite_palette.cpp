#include "app/window/sprite_palette.h"

#include <array>
#include <utility>

namespace app::window {

namespace {

// Menu panels are translucent so the garage car behind them shows; the car-selection panel is
// and the paint and wheel shops are clear so the car is the picture.
constexpr std::array<std::pair<std::string_view, engine::Color>, 28> kPalette{{
    {"", {1, 1, 1, 1}},
    {"button", {0.11f, 0.42f, 0.86f, 1}},
    {"splash_background", {0.05f, 0.06f, 0.12f, 1}},
    {"cup_loading", {0.98f, 0.76f, 0.12f, 1}},
    // A pop-up is an opaque panel over a backdrop that dims whatever it interrupts.
    {"popup_panel", {0.16f, 0.17f, 0.24f, 1}},
    {"popup_backdrop", {0, 0, 0, 0.6f}},
    {"coin", {0.98f, 0.76f, 0.12f, 1}},
    {"splash_title", {0.98f, 0.76f, 0.12f, 1}},
    {"homeMenu_background", {0.04f, 0.05f, 0.10f, 0.55f}},
    {"carSelectionMenu_background", {0, 0, 0, 0}},
    {"colorShopMenu_background", {0, 0, 0, 0}},
    {"wheelShopMenu_background", {0, 0, 0, 0}},
    {"modsSelectionMenu_background", {0.05f, 0.07f, 0.14f, 0.85f}},
    {"sceneSelectionMenu_background", {0.05f, 0.07f, 0.14f, 0.85f}},
    {"shopMenu_background", {0.09f, 0.05f, 0.16f, 0.92f}},
    {"highScoreMenu_background", {0.05f, 0.07f, 0.14f, 0.9f}},
    {"optionsMenu_background", {0.05f, 0.07f, 0.14f, 0.9f}},
    {"loadingScreen_background", {0, 0, 0, 1}},
    {"loading_default", {0.10f, 0.10f, 0.16f, 1}},
    {"loading_highway_day", {0.36f, 0.56f, 0.80f, 1}},
    {"loading_highway_night", {0.05f, 0.06f, 0.20f, 1}},
    {"loading_garage", {0.20f, 0.16f, 0.12f, 1}},
    // The highway's touch buttons (TouchButtonLook makes them translucent until pressed).
    {"button_GAS", {0.15f, 0.70f, 0.30f, 1}},
    {"button_BRAKE", {0.80f, 0.15f, 0.15f, 1}},
    {"button_HANDLING_LEFT", {0.30f, 0.45f, 0.80f, 1}},
    {"button_HANDLING_RIGHT", {0.30f, 0.45f, 0.80f, 1}},
    {"button_NOS", {0.55f, 0.25f, 0.85f, 1}},
    {"button_HEADLIGHT", {0.95f, 0.85f, 0.30f, 1}},
}};

}  // namespace

engine::Color SpriteColor(std::string_view sprite) {
  for (const auto& [name, colour] : kPalette)
    if (name == sprite) return colour;
  return engine::Color::White();
}

}  // namespace app::window
