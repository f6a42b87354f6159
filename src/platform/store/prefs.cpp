/*
 * Routes typed reads and writes by key to the encrypted store of the attached PrefsStore, which is
 * reached through a file-wide pointer and not owned. Reads take it from ForRead, which is silent
 * when nothing is attached; writes and deletes take it from ForWrite, which logs the first one
 * dropped. Colours go through the store as text, formatted and parsed here. Save and SaveProblem
 * skip the encrypted layer and ask the engine store underneath.
 */
#include "platform/store/prefs.h"

#include <charconv>
#include <system_error>

#include "platform/engine/log.h"
#include "platform/store/prefs_store.h"

namespace store {

namespace {

PrefsStore* attached = nullptr;
bool reportedDetachedWrite = false;

EncryptedStore* ForRead() { return attached != nullptr ? &attached->Encrypted() : nullptr; }

EncryptedStore* ForWrite(const std::string& key) {
  if (attached != nullptr) return &attached->Encrypted();
  // Only Attach clears the flag, so a run of dropped writes logs just its first key.
  if (!reportedDetachedWrite) {
    engine::Log::Error("Preferences: no store is open, so the write of \"" + key +
                       "\" and later writes are dropped");
    reportedDetachedWrite = true;
  }
  return nullptr;
}

// to_chars without a precision writes the shortest text that reads back as the same float, and
// ignores the locale, so a decimal comma can't clash with the separator. {1, 0.5, 0, 1} becomes
// "1,0.5,0,1".
std::string FormatColor(engine::Color c) {
  std::string text;
  char buffer[32];
  for (float component : {c.r, c.g, c.b, c.a}) {
    if (!text.empty()) text += ',';
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, component);
    text.append(buffer, end);
  }
  return text;
}

// Leaves color untouched unless all four numbers parse.
bool ParseColor(const std::string& text, engine::Color& color) {
  float parts[4];
  const char* p = text.data();
  const char* end = p + text.size();
  for (int i = 0; i < 4; ++i) {
    auto [next, ec] = std::from_chars(p, end, parts[i]);
    if (ec != std::errc{}) return false;
    bool last = i == 3;
    // The first three numbers must be followed by a comma and the fourth must end the text:
    // "1,0.5,0" fails at the third number, "1,0.5,0,1," at the fourth.
    if (last ? next != end : (next == end || *next != ',')) return false;
    p = last ? next : next + 1;
  }
  color = {parts[0], parts[1], parts[2], parts[3]};
  return true;
}

}  // namespace

void Prefs::Attach(PrefsStore* store) {
  attached = store;
  reportedDetachedWrite = false;
}

void Prefs::Detach() { attached = nullptr; }

PrefsStore* Prefs::Current() { return attached; }

int Prefs::GetInt(const std::string& key) { return GetInt(key, 0); }

int Prefs::GetInt(const std::string& key, int defaultValue) {
  EncryptedStore* s = ForRead();
  return s != nullptr ? s->GetInt(key, defaultValue) : defaultValue;
}

void Prefs::SetInt(const std::string& key, int value) {
  EncryptedStore* s = ForWrite(key);
  if (s != nullptr && s->SetInt(key, value)) setPrefsInt_.Raise(key, value);
}

float Prefs::GetFloat(const std::string& key) { return GetFloat(key, 0.0f); }

float Prefs::GetFloat(const std::string& key, float defaultValue) {
  EncryptedStore* s = ForRead();
  return s != nullptr ? s->GetFloat(key, defaultValue) : defaultValue;
}

void Prefs::SetFloat(const std::string& key, float value) {
  if (EncryptedStore* s = ForWrite(key)) s->SetFloat(key, value);
}

std::string Prefs::GetString(const std::string& key) { return GetString(key, std::string()); }

std::string Prefs::GetString(const std::string& key, const std::string& defaultValue) {
  EncryptedStore* s = ForRead();
  return s != nullptr ? s->GetString(key, defaultValue) : defaultValue;
}

void Prefs::SetString(const std::string& key, const std::string& value) {
  if (EncryptedStore* s = ForWrite(key)) s->SetString(key, value);
}

bool Prefs::GetFlag(const std::string& key, bool defaultValue) {
  // The default travels as 1 or 0, so an absent key gives defaultValue, while a stored 2 reads as
  // false even when the default is true.
  return GetInt(key, defaultValue ? 1 : 0) == 1;
}

void Prefs::SetFlag(const std::string& key, bool value) {
  // Writes to the store directly, because going through Prefs::SetInt would raise the event.
  if (EncryptedStore* s = ForWrite(key)) s->SetInt(key, value ? 1 : 0);
}

engine::Color Prefs::GetColor(const std::string& key) { return GetColor(key, engine::Color{}); }

engine::Color Prefs::GetColor(const std::string& key, engine::Color defaultValue) {
  EncryptedStore* s = ForRead();
  const std::string* text = s != nullptr ? s->FindText(key) : nullptr;
  engine::Color color;
  // The && keeps a null text away from ParseColor, and color is read only after ParseColor has
  // filled it.
  return text != nullptr && ParseColor(*text, color) ? color : defaultValue;
}

void Prefs::SetColor(const std::string& key, engine::Color value) {
  if (EncryptedStore* s = ForWrite(key)) s->SetString(key, FormatColor(value));
}

bool Prefs::HasKey(const std::string& key) {
  EncryptedStore* s = ForRead();
  return s != nullptr && s->HasKey(key);
}

void Prefs::DeleteKey(const std::string& key) {
  if (EncryptedStore* s = ForWrite(key)) s->DeleteKey(key);
}

bool Prefs::Save() {
  if (attached == nullptr) {
    engine::Log::Error("Preferences: no store is open, so there is nothing to save");
    return false;
  }
  return attached->Engine().Save();
}

std::string Prefs::SaveProblem() {
  return attached != nullptr ? attached->Engine().LastSaveProblem() : "no store is open";
}

}  // namespace store
