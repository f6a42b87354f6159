#pragma once
// `nightlane prefs ...`: support commands over a preferences store on disk.
//
//   list                              every stored key with its deciphered value, sorted by key
//   get KEY                           the deciphered value under KEY
//   set int|float|string KEY VALUE    store VALUE (parsed as the type) under KEY, then save
//   delete KEY                        remove KEY, then save
//
// Exit status: 0 done; 1 nothing to show or change (no store, absent key, value that cannot be
// deciphered, save failed); 2 bad usage (unknown command, missing argument, VALUE not of the type).
// Read commands never create the data directory, the database or the key file; a damaged
// database is moved aside and replaced by an empty one (logged), as the game does when it starts.
// Values written here raise no int-change notification: the game is not running in this process.
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace app {

int RunPrefsCommand(const std::filesystem::path& dataDir, const std::filesystem::path& keyFile,
                    const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace app
