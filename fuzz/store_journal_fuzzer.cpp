// The sandbox store's record of open transactions, as found on disk after anything happened to it:
// read or refused as damaged, and what was read writes back to the same record.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/services/sandbox_store_journal.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<services::SandboxTransaction> read;
  try {
    read = services::SandboxStoreJournal::Parse(std::string(reinterpret_cast<const char*>(data), size));
  } catch (const std::exception&) {
    return 0;
  }
  if (services::SandboxStoreJournal::Parse(services::SandboxStoreJournal::Serialise(read)) != read) __builtin_trap();
  return 0;
}
