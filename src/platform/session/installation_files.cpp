#include "platform/session/installation_files.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include "platform/engine/application.h"
#include "platform/services/push_local_client.h"
#include "platform/store/key_file.h"

namespace session {

InstallationFiles::InstallationFiles(engine::TaskPool& pool, Wanted wanted, engine::FolderSync& folders)
    : wanted_(std::move(wanted)),
      folders_(folders),
      placedSeen_(placed_.get_future()),
      databaseMadeSeen_(databaseMade_.get_future()),
      work_([this] { return Make(); }),
      outcome_(work_.get_future()) {
  pool.Submit([this] { work_(); });
}

InstallationFiles::~InstallationFiles() {
  if (!outcome_.valid()) return;
  DatabaseMade();
  outcome_.wait();
}

void InstallationFiles::DatabaseMade() {
  if (databaseMadeSaid_) return;
  databaseMadeSaid_ = true;
  databaseMade_.set_value();
}

void InstallationFiles::WaitPlaced() {
  if (placedSeen_.valid()) placedSeen_.get();
}

std::string InstallationFiles::Finish() {
  if (!outcome_.valid()) return {};
  DatabaseMade();
  const Outcome outcome = outcome_.get();  // rethrows what stopped the work (no random source)
  if (!outcome.deviceIdProblem.empty()) engine::ReportDeviceIdNotStored(wanted_.dataDir, outcome.deviceIdProblem);
  return outcome.folderProblem;
}

InstallationFiles::Outcome InstallationFiles::Make() {
  Outcome outcome;
  try {
    // Staging errors are left to each file's owner, which makes a missing file itself. A file an
    // earlier run left (beside a database since deleted) is not staged: it would stand anyway.
    auto missing = [](const std::filesystem::path& file) {
      std::error_code ec;
      return !std::filesystem::exists(file, ec);
    };
    if (!wanted_.keyFile.empty() && missing(wanted_.keyFile)) store::KeyFile::Stage(wanted_.keyFile, batch_);
    const std::filesystem::path tokenFile = wanted_.dataDir / services::LocalPushClient::kTokenFileName;
    if (wanted_.pushToken && missing(tokenFile)) services::LocalPushClient::StageToken(wanted_.dataDir, batch_);
    if (!wanted_.deviceId.empty())
      outcome.deviceIdProblem = engine::StageDeviceId(wanted_.dataDir, wanted_.deviceId, batch_);
    for (const engine::DurableBatch::Placed& file : batch_.Place(folders_))
      if (file.file == engine::DeviceIdFile(wanted_.dataDir)) outcome.deviceIdProblem = file.error;
  } catch (...) {
    placed_.set_value();  // the main thread waits for it
    throw;
  }
  placed_.set_value();
  databaseMadeSeen_.wait();
  outcome.folderProblem = folders_.Sync();
  return outcome;
}

}  // namespace session
