#pragma once
// Static access to the engine layer of the attached store (see Prefs::Attach): its presence test
// sees the same plain keys as Prefs, and its save commits everything pending. Main thread only.
// With no store attached: HasKey is false and Save logs and returns false.
#include <string>

namespace store {

class EnginePrefs {
 public:
  static bool HasKey(const std::string& key);
  static bool Save();
};

}  // namespace store
