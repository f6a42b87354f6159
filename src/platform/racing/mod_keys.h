#pragma once
// The suffixes of the racing template's per-car keys: a car's key is its object name immediately
// followed by one of these, with no separator ("Car1" + "SpeedLevel"). The game's key catalogue
// (settings/prefs_encrypted_keys.h) names the same texts; they are kept here so the template does
// not depend on the game, and a menu test checks the two match. Constant-initialised, so safe to
// read from any static initialiser.
namespace racing::mod_keys {

inline constexpr char kSpeedLevel[] = "SpeedLevel";
inline constexpr char kHandlingLevel[] = "HandlingLevel";
inline constexpr char kBrakeLevel[] = "BrakeLevel";
inline constexpr char kSiren[] = "Siren";
inline constexpr char kSirenAttached[] = "SirenAttached";
inline constexpr char kNos[] = "NOS";
inline constexpr char kTurbo[] = "Turbo";
// Paint and wheels: the chosen paint's material name, the chosen wheel set (from 1), and the
// ownership flags, each followed by the item's number from 1 ("Car1OwnedColor3").
inline constexpr char kBodyMat[] = "BodyMat";
inline constexpr char kSelectedWheel[] = "SelectedWheel";
inline constexpr char kOwnedColor[] = "OwnedColor";
inline constexpr char kOwnedWheel[] = "OwnedWheel";

}  // namespace racing::mod_keys
