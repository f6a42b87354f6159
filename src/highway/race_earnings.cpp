/*
 * Turns a run-ended event with positive earnings into a wallet credit and adds the same sum to a
 * total held in memory.
 */
#include "highway/race_earnings.h"

#include "settings/wallet.h"

void RaceEarnings::OnEnable() {
  using Ended = engine::Delegate<void(const racing::RaceHandler::RunResult&)>;
  KeepWhileEnabled(racing::RaceHandler::onRunEnded.Connect(Ended::Bind<&RaceEarnings::OnRunEnded>(this)));
}

void RaceEarnings::OnRunEnded(const racing::RaceHandler::RunResult& run) {
  if (run.earnings <= 0) return;
  Wallet::Credit(run.earnings);
  credited_ += run.earnings;
}
