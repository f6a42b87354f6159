#pragma once
// The preferences extension: the typed, static access to the preferences store that game code uses.
//
// Contract:
//  - The process-wide store is the one attached with Attach(); the application attaches it at start
//    and it detaches itself when destroyed. With none attached, reads return their defaults and writes
//    are dropped, logging one error until a store is attached again.
//  - Every value goes through the encrypted store; a value that is absent, cannot be deciphered or
//    cannot be converted reads as the default (0, 0.0, empty text, false, or the given default).
//  - SetInt stores the value, then raises OnSetPrefsInt(key, value) synchronously, once, on the
//    calling thread; handlers that read the key see the new value. Nothing else raises it: not
//    SetString, SetFloat, SetColor, nor SetFlag (the racing template's flag writer, 1 or 0). A write
//    that could not be stored raises nothing.
//  - Writes are pending until Save() (or until the store is closed).
//  - Main thread only, like everything that touches the store. OnSetPrefsInt itself may be
//    subscribed to from any thread.
#include <string>

#include "platform/engine/event.h"
#include "platform/engine/math.h"

namespace store {

class PrefsStore;

class Prefs {
  static inline engine::Event<const std::string&, int> setPrefsInt_;  // raised by SetInt only

 public:
  static void Attach(PrefsStore* store);
  // Detaches whatever store is attached.
  static void Detach();
  static PrefsStore* Current();

  static int GetInt(const std::string& key);
  static int GetInt(const std::string& key, int defaultValue);
  static void SetInt(const std::string& key, int value);

  static float GetFloat(const std::string& key);
  static float GetFloat(const std::string& key, float defaultValue);
  static void SetFloat(const std::string& key, float value);

  static std::string GetString(const std::string& key);
  static std::string GetString(const std::string& key, const std::string& defaultValue);
  static void SetString(const std::string& key, const std::string& value);

  // A flag is the int 1 (true) or 0 (false); any other stored int reads as false.
  static bool GetFlag(const std::string& key, bool defaultValue = false);
  static void SetFlag(const std::string& key, bool value);

  // Stored as the text "r,g,b,a".
  static engine::Color GetColor(const std::string& key);
  static engine::Color GetColor(const std::string& key, engine::Color defaultValue);
  static void SetColor(const std::string& key, engine::Color value);

  // True when any value is stored under key, readable or not.
  static bool HasKey(const std::string& key);
  static void DeleteKey(const std::string& key);
  // Commits every pending write; false when that failed (logged) or no store is attached.
  static bool Save();
  // Why the last save failed: empty after one that succeeded, or when none has failed.
  static std::string SaveProblem();

  static inline engine::EventSink<const std::string&, int> OnSetPrefsInt{setPrefsInt_};
};

}  // namespace store
