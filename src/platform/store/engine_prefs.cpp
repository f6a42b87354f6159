/*
 * Asks the attached store's engine layer for presence, after a null test, and leaves saving to
 * Prefs.
 */
#include "platform/store/engine_prefs.h"

#include "platform/store/prefs.h"
#include "platform/store/prefs_store.h"

namespace store {

bool EnginePrefs::HasKey(const std::string& key) {
  PrefsStore* s = Prefs::Current();
  return s != nullptr && s->Engine().HasKey(key);
}

bool EnginePrefs::Save() { return Prefs::Save(); }

}  // namespace store
