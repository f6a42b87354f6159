#include "platform/session/installation_files.h"

#include <openssl/crypto.h>

#include <utility>
#include <vector>

#include "platform/engine/application.h"
#include "platform/services/push_local_client.h"
#include "platform/store/key_file.h"

namespace session {

InstallationFiles::InstallationFiles(engine::TaskPool& pool, Wanted wanted, engine::FolderSync& folders)
    : wanted_(std::move(wanted)),
      folders_(folders),
      databaseMadeSeen_(databaseMade_.get_future()),
      work_([this] { return Make(); }),
      outcome_(work_.get_future()) {
  pool.SubmitUncounted([this] { work_(); });  // the game never waits on it: no pacing
}

InstallationFiles::~InstallationFiles() {
  if (outcome_.valid()) {
    DatabaseMade();
    outcome_.wait();
  }
  if (wanted_.key) OPENSSL_cleanse(wanted_.key->data(), wanted_.key->size());  // the work's copy, once it is done
}

void InstallationFiles::DatabaseMade() {
  if (databaseMadeSaid_) return;
  databaseMadeSaid_ = true;
  databaseMade_.set_value();
}

InstallationFiles::Outcome InstallationFiles::Finish() {
  if (!outcome_.valid()) return {};
  DatabaseMade();
  return outcome_.get();
}

InstallationFiles::Outcome InstallationFiles::Make() {
  Outcome outcome;
  // A staging error is the file's problem: its owner stores it at Finish.
  std::vector<std::string*> placedProblems;  // of the files staged, in order
  std::string keyProblem;  // only to pair the placed files with their problems
  if (wanted_.key) {
    keyProblem = store::KeyFile::Stage(wanted_.keyFile, *wanted_.key, batch_);
    OPENSSL_cleanse(wanted_.key->data(), wanted_.key->size());
    if (keyProblem.empty()) placedProblems.push_back(&keyProblem);
  }
  if (!wanted_.pushToken.empty()) {
    outcome.pushTokenProblem = services::LocalPushClient::StageToken(wanted_.dataDir, wanted_.pushToken, batch_);
    if (outcome.pushTokenProblem.empty()) placedProblems.push_back(&outcome.pushTokenProblem);
  }
  if (!wanted_.deviceId.empty()) {
    outcome.deviceIdProblem = engine::StageDeviceId(wanted_.dataDir, wanted_.deviceId, batch_);
    if (outcome.deviceIdProblem.empty()) placedProblems.push_back(&outcome.deviceIdProblem);
  }
  const std::vector<engine::DurableBatch::Placed> placed = batch_.Place(folders_);
  for (std::size_t i = 0; i < placed.size() && i < placedProblems.size(); ++i) *placedProblems[i] = placed[i].error;
  databaseMadeSeen_.wait();
  outcome.folderProblem = folders_.Sync();
  return outcome;
}

}  // namespace session
