/*
 * Runs one preferences command and returns its exit status, with results on out and complaints on
 * err. Arguments are checked in full before the disk is looked at, so a usage error leaves the
 * store untouched. A change first opens the existing store read-only to look for problems, and
 * only then opens it for writing, changes it and saves. A read opens it read-only throughout and
 * deciphers only if the key file is already there.
 */
#include "app/prefs_command.h"

#include <cmath>
#include <optional>
#include <system_error>
#include <variant>

#include "platform/engine/parse_whole.h"
#include "platform/store/prefs_store.h"
#include "settings/pref_key_types.h"

namespace app {
namespace {

using store::EncryptedStore;
using store::PrefsStore;

constexpr int kDone = 0;
constexpr int kNothing = 1;
constexpr int kUsage = 2;

// The error_code overload does not throw on a file system error; a path that cannot be examined
// counts as absent.
bool Exists(const std::filesystem::path& p) {
  std::error_code ec;
  return std::filesystem::exists(p, ec);
}

constexpr const char* kUsageText =
    "usage: prefs list\n"
    "       prefs get KEY\n"
    "       prefs set int|float|string KEY VALUE\n"
    "       prefs delete KEY\n";

int UsageError(std::ostream& err, const std::string& problem) {
  err << "prefs: " << problem << "\n" << kUsageText;
  return kUsage;
}

// An empty store says so on err (out stays a listing: nothing in it), naming the file.
int List(PrefsStore& prefs, bool canDecipher, const std::filesystem::path& database, std::ostream& out,
         std::ostream& err) {
  EncryptedStore& encrypted = prefs.Encrypted();
  bool any = false;
  for (const std::string& key : prefs.Engine().Keys()) {
    // Skipped before any is set, so a store that holds nothing but the check key is reported as
    // empty.
    if (key == EncryptedStore::kCheckKey) continue;
    any = true;
    const std::string* text = canDecipher ? encrypted.FindText(key) : nullptr;
    if (text != nullptr) {
      out << key << " = " << *text << "\n";
    } else {
      // A value that cannot be read still has its key listed, and the command still ends with
      // kDone; get returns kNothing for the same value.
      out << key << " (cannot be deciphered)\n";
    }
  }
  if (!any) err << "prefs: the preferences store at " << database.string() << " is empty\n";
  return kDone;
}

int Get(PrefsStore& prefs, bool canDecipher, const std::string& key, std::ostream& out, std::ostream& err) {
  // The check key counts as absent here, which agrees with list leaving it out.
  if (!prefs.Engine().HasKey(key) || key == EncryptedStore::kCheckKey) {
    err << "prefs: no value is stored under \"" << key << "\"\n";
    return kNothing;
  }
  const std::string* text = canDecipher ? prefs.Encrypted().FindText(key) : nullptr;
  if (text == nullptr) {
    err << "prefs: the value under \"" << key << "\" cannot be deciphered\n";
    return kNothing;
  }
  out << *text << "\n";
  return kDone;
}

int Finish(PrefsStore& prefs, std::ostream& err) {
  // Changes count as done only once the save succeeds; set and delete both end here.
  if (prefs.Engine().Save()) return kDone;
  err << "prefs: saving to " << prefs.Engine().File().string() << " failed\n";
  return kNothing;
}

using TypedValue = std::variant<int, float, std::string>;

// The value parsed as its type, or the usage error that names what was wrong.
std::optional<TypedValue> ParseTyped(const std::string& type, const std::string& text, std::string& problem) {
  if (type == "int") {
    if (std::optional<int> v = engine::ParseWhole<int>(text)) return *v;
    problem = "\"" + text + "\" is not an int (32-bit whole number)";
  } else if (type == "float") {
    // Infinity and NaN are refused even where the text parses as a float.
    if (std::optional<float> v = engine::ParseWhole<float>(text); v && std::isfinite(*v)) return *v;
    problem = "\"" + text + "\" is not a float";
  } else if (type == "string") {
    // Any text is accepted as a string, the empty one included.
    return text;
  } else {
    problem = "unknown type \"" + type + "\" (int, float or string)";
  }
  return std::nullopt;
}

// A key the game reads as one type refuses another: the game would read it as the default.
std::optional<std::string> WrongTypeForGameKey(const std::string& key, const TypedValue& value) {
  const std::optional<PrefValueType> wanted = GameKeyType(key);
  // A key with no known game type may be stored as any of the three.
  if (!wanted) return std::nullopt;
  const PrefValueType given = std::holds_alternative<int>(value)     ? PrefValueType::Int
                              : std::holds_alternative<float>(value) ? PrefValueType::Float
                                                                     : PrefValueType::String;
  // For example, 1.5 given as a float for a key the game reads as an int compares Float with Int
  // and returns the message; an int for that key passes.
  if (given == *wanted) return std::nullopt;
  return "\"" + key + "\" holds " + PrefValueTypeWithArticle(*wanted) + ", not " + PrefValueTypeWithArticle(given);
}

int Set(PrefsStore& prefs, const std::string& key, const TypedValue& value, std::ostream& err) {
  EncryptedStore& encrypted = prefs.Encrypted();
  bool stored = false;
  if (const int* i = std::get_if<int>(&value)) {
    stored = encrypted.SetInt(key, *i);
  } else if (const float* f = std::get_if<float>(&value)) {
    stored = encrypted.SetFloat(key, *f);
  } else {
    stored = encrypted.SetString(key, std::get<std::string>(value));
  }
  // Returns before Finish, so nothing is saved when the value could not be sealed.
  if (!stored) {
    err << "prefs: \"" << key << "\" was not stored (no usable key material)\n";
    return kNothing;
  }
  return Finish(prefs, err);
}

}  // namespace

int RunPrefsCommand(const std::filesystem::path& dataDir, const std::filesystem::path& keyFile,
                    const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.empty()) return UsageError(err, "no command given");
  const std::string& command = args[0];
  // The counts include the command word: set with its type, key and value makes 4, and the message
  // below reports 3 arguments. 0 marks an unknown command.
  const std::size_t expected = command == "list"     ? 1
                               : command == "get"    ? 2
                               : command == "delete" ? 2
                               : command == "set"    ? 4
                                                     : 0;
  if (expected == 0) return UsageError(err, "unknown command \"" + command + "\"");
  if (args.size() != expected) {
    return UsageError(err, "\"" + command + "\" takes " + std::to_string(expected - 1) + " argument(s)");
  }
  std::optional<TypedValue> value;
  if (command == "set") {
    std::string problem;
    value = ParseTyped(args[1], args[3], problem);
    if (!value) return UsageError(err, problem);
    // args[2] is the key and args[1] the type; the count check above guarantees that both exist.
    if (std::optional<std::string> wrong = WrongTypeForGameKey(args[2], *value)) return UsageError(err, *wrong);
  }

  const std::filesystem::path database = PrefsStore::DatabaseFile(dataDir);
  const std::filesystem::path keyPath = PrefsStore::KeyFileFor(dataDir, keyFile);
  // Only set may go on without a database, since it can write the first value; for the others
  // there is nothing to show or remove.
  if (command != "set" && !Exists(database)) {
    err << "prefs: there is no preferences store at " << database.string() << "\n";
    return kNothing;
  }
  if (command == "set" || command == "delete") {
    // Changing a store the game would repair is refused too: only the game keeps files aside.
    if (Exists(database)) {
      // The probe lives only inside this block, so it is gone before the writable store below is
      // opened on the same files.
      PrefsStore probe(dataDir, keyFile, store::EngineStore::Access::ReadOnly);
      // The key file matters only if there are stored values it has to open; an empty store passes
      // without one.
      if (probe.Engine().Problem().empty() && !probe.Engine().Keys().empty()) {
        if (!Exists(keyPath)) {
          err << "prefs: " << database.string() << ": no key file at " << keyPath.string()
              << " for its values; nothing changed\n";
          return kNothing;
        }
        // The result is not used: what matters is whether this step adds a problem, which the next
        // test reads.
        probe.Encrypted().Initialize();
      }
      if (!probe.Engine().Problem().empty()) {
        err << "prefs: " << database.string() << ": " << probe.Engine().Problem() << "; nothing changed\n";
        return kNothing;
      }
    }
    PrefsStore prefs(dataDir, keyFile);
    // value is filled here, because a set whose text did not parse has already returned with a
    // usage error.
    if (command == "set") return Set(prefs, args[2], *value, err);
    // Deleting an absent key is reported as nothing to do and skips the save; the check key cannot
    // be deleted this way.
    if (!prefs.Engine().HasKey(args[1]) || args[1] == EncryptedStore::kCheckKey) {
      err << "prefs: no value is stored under \"" << args[1] << "\"\n";
      return kNothing;
    }
    prefs.Encrypted().DeleteKey(args[1]);
    return Finish(prefs, err);
  }
  // Inspection changes nothing: a damaged or mismatched store is reported and left for the game
  // (which keeps it aside) or for a person to look at.
  PrefsStore prefs(dataDir, keyFile, store::EngineStore::Access::ReadOnly);
  // Shared by the two tests below, one after opening the store and one after initializing its key
  // material.
  auto damaged = [&] {
    err << "prefs: " << database.string() << ": " << prefs.Engine().Problem() << "\n";
    return kNothing;
  };
  if (!prefs.Engine().Problem().empty()) return damaged();
  // Reading must not make new key material: that would only hide that the real key file is gone.
  bool canDecipher = Exists(keyPath) && prefs.Encrypted().Initialize();
  // Tested again because Initialize can find a problem that opening the store did not show.
  if (!prefs.Engine().Problem().empty()) return damaged();
  // Not the end of the command: list still names the keys, each marked as unreadable, while get
  // goes on to return kNothing.
  if (!canDecipher) err << "prefs: no usable key file at " << keyPath.string() << "\n";
  if (command == "list") return List(prefs, canDecipher, database, out, err);
  return Get(prefs, canDecipher, args[1], out, err);
}

}  // namespace app
