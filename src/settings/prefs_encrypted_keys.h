#pragma once
// The preference key catalogue: every key the game stores, as plain text (stored exactly as
// written, case-sensitive), plus a hashed-key builder. Per-car keys are the car's object name
// immediately followed by a suffix from here, with no separator: name + PrefsEncryptedKeys::_OWNED.
// The constants are std::string so concatenation and the store's calls take them as they are. Like
// any dynamically initialised constant they must not be read by another file's static initialiser.
#include <string>

#include "platform/racing/mod_keys.h"

class PrefsEncryptedKeys {
 public:
  PrefsEncryptedKeys() = default;

  // Economy and offers.
  static inline const std::string _CURRENCY = "Currency";
  static inline const std::string _REWARD_VIDEO_COIN_AMOUNT = "reward_video_coin_amount";
  static inline const std::string _COIN_PACK_1_AMOUNT = "coin_pack_1_amount";
  static inline const std::string _COIN_PACK_2_AMOUNT = "coin_pack_2_amount";
  static inline const std::string _COIN_PACK_3_AMOUNT = "coin_pack_3_amount";
  static inline const std::string _BaseUpgradePrice = "base_upgrade_price";
  // The store transactions whose coin packs were credited, one identifier a line, newest last.
  static inline const std::string _IAP_CREDITED_TRANSACTIONS = "iap_credited_transactions";

  // Selections, ownership and counters; _OWNED, _OWNED_WHEEL and _OWNED_COLOR are suffixes after a
  // car's object name (the last two followed by the item's number from 1).
  static inline const std::string _SELECTED_PLAYER_CAR_INDEX = "SelectedPlayerCarIndex";
  static inline const std::string _SELECTED_MODE_INDEX = "SelectedModeIndex";
  static inline const std::string _TOTAL_PLAYED_COUNT = "TotalPlayedCount";
  static inline const std::string _OWNED = "Owned";
  static inline const std::string _OWNED_WHEEL = racing::mod_keys::kOwnedWheel;
  // Paint ownership, spelled out by the colour shop alone: "<car>OwnedColor<n>".
  static inline const std::string _OWNED_COLOR = racing::mod_keys::kOwnedColor;

  // Best scores (time attack and bomb have no constant: "bestScoreTimeAttack", "bestScoreBomb").
  static inline const std::string _BEST_ONE_WAY = "bestScoreOneWay";
  static inline const std::string _BEST_TWO_WAY = "bestScoreTwoWay";

  // Settings.
  static inline const std::string _SHOW_FPS = "ShowFPS";
  static inline const std::string _QUALITY_LEVEL = "QualityLevel";
  static inline const std::string _MOTION_BLUR = "MotionBlur";
  static inline const std::string _SSAO = "SSAO";
  static inline const std::string _BLOOM = "Bloom";
  static inline const std::string _CONTROLLER_TYPE = "ControllerType";
  static inline const std::string _IS_DEFAULT_CONTROLLER_SWITCHED = "is_default_controller_switched";

  // Per-car customisation: suffixes after a car's object name (the template's own are in
  // platform/racing/mod_keys.h).
  static inline const std::string _SELECTED_WHEEL = racing::mod_keys::kSelectedWheel;
  static inline const std::string _SPEED_LEVEL = racing::mod_keys::kSpeedLevel;
  static inline const std::string _HANDLING_LEVEL = racing::mod_keys::kHandlingLevel;
  static inline const std::string _BRAKE_LEVEL = racing::mod_keys::kBrakeLevel;
  static inline const std::string _BODY_MAT = racing::mod_keys::kBodyMat;
  static inline const std::string _SIREN = racing::mod_keys::kSiren;
  static inline const std::string _SIREN_ATTACHED = racing::mod_keys::kSirenAttached;
  static inline const std::string _NOS = racing::mod_keys::kNos;
  static inline const std::string _TURBO = racing::mod_keys::kTurbo;

  // Vehicle tuning, per vehicle, used by the vehicle-physics package only.
  static inline const std::string _FRONT_CAMBER = "_FrontCamber";
  static inline const std::string _REAR_CAMBER = "_RearCamber";
  static inline const std::string _FRONT_SUSPENSION_DISTANCE = "_FrontSuspensionsDistance";
  static inline const std::string _REAR_SUSPENSION_DISTANCE = "_RearSuspensionsDistance";
  static inline const std::string _FRONT_SUSPENSION_SPRING = "_FrontSuspensionsSpring";
  static inline const std::string _REAR_SUSPENSION_SPRING = "_RearSuspensionsSpring";
  static inline const std::string _FRONT_SUSPENSION_DAMPER = "_FrontSuspensionsDamper";
  static inline const std::string _REAR_SUSPENSION_DAMPER = "_RearSuspensionsDamper";
  static inline const std::string _MAXIMUM_SPEED = "_MaximumSpeed";
  static inline const std::string _MAXIMUM_BRAKE = "_MaximumBrake";
  static inline const std::string _MAXIMUM_TORQUE = "_MaximumTorque";
  static inline const std::string _DRIVE_TRAIN_MODE = "_DrivetrainMode";
  static inline const std::string _GEAR_SHIFTING_THRESHOLD = "_GearShiftingThreshold";
  static inline const std::string _CLUTCHING_THRESHOLD = "_ClutchingThreshold";
  static inline const std::string _HEADLIGHTS_COLOR = "_HeadlightsColor";
  static inline const std::string _WHEEL_SMOKE_COLOR = "_WheelsSmokeColor";
  static inline const std::string _ABS = "_ABS";
  static inline const std::string _ESP = "_ESP";
  static inline const std::string _TCS = "_TCS";
  static inline const std::string _SH = "_SH";
  static inline const std::string _EXHAUST_FLAME = "ExhaustFlame";
  static inline const std::string _STEERING_SENSITIVITY = "SteeringSensitivity";
  static inline const std::string _REV_LIMITER = "RevLimiter";
  static inline const std::string _CLUTCH_MARGIN = "ClutchMargin";

  // Copies of remote-configuration values.
  static inline const std::string _ADMOB_REWARD_AD_ID = "admob_reward_ad_id";
  static inline const std::string _UNITY_REWARD_AD_ID = "unity_reward_ad_gameid";
  static inline const std::string _TEST_DEVICES = "test_devices_list";
  static inline const std::string _FORCE_UPDATE_INCREMENTAL = "force_update";

  // The MD5 digest (RFC 1321) of the UTF-8 bytes of strToEncrypt as 32 lowercase hex digits.
  static std::string Md5Sum(const std::string& strToEncrypt);
  // Despite the name nothing is enciphered: it returns Md5Sum(key), a digest used as a key name.
  static std::string GetEncryptedKey(const std::string& key);
  // Each returns Md5Sum(nameExt + suffix): the car's name first, then the suffix of its name.
  static std::string GetSirenEncryptedKey(const std::string& nameExt);
  static std::string GetSirenAttachedEncryptedKey(const std::string& nameExt);
  static std::string GetHeadlightsColorEncryptedKey(const std::string& nameExt);
  static std::string GetWheelSmokeColorEncryptedKey(const std::string& nameExt);
  static std::string GetNOSEncryptedKey(const std::string& nameExt);
  static std::string GetABSEncryptedKey(const std::string& nameExt);
  static std::string GetTurboEncryptedKey(const std::string& nameExt);
  static std::string GetESPEncryptedKey(const std::string& nameExt);
  static std::string GetTCSEncryptedKey(const std::string& nameExt);
  static std::string GetSHEncryptedKey(const std::string& nameExt);
  static std::string GetExhaustFlameEncryptedKey(const std::string& nameExt);
  static std::string GetSteeringSensitivityEncryptedKey(const std::string& nameExt);
  static std::string GetRevLimiterEncryptedKey(const std::string& nameExt);
  static std::string GetClutchMarginEncryptedKey(const std::string& nameExt);
};
