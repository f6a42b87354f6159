#pragma once
// `nightlane prefs ...`: support commands over a preferences store on disk.
//
//   list                              every stored key with its deciphered value, sorted by key
//                                     (an empty store: "prefs: the preferences store at FILE is empty"
//                                     on err, exit 0)
//   get KEY                           the deciphered value under KEY
//   set int|float|string KEY VALUE    store VALUE (parsed as the type) under KEY, then save
//   delete KEY                        remove KEY, then save
//
// Exit status: 0 done; 1 nothing to show or change (no store, a damaged or mismatched store,
// absent key, value that cannot be deciphered, save failed); 2 bad usage (unknown command,
// missing argument, VALUE not of the type).
// Read commands (list, get) open the store read-only: they never create, change or move the data
// directory, the database, its -wal/-shm or the key file. A damaged database, or one whose values
// were sealed with other key material, is reported in one line naming the file and the cause
// (exit 1) and left as it is; only the game repairs (keeps it aside and starts fresh). set and
// delete refuse such a store the same way (and one whose key file is missing), changing nothing.
// Values written here raise no int-change notification: the game is not running in this process.
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace app {

int RunPrefsCommand(const std::filesystem::path& dataDir, const std::filesystem::path& keyFile,
                    const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace app
