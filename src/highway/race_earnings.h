#pragma once
// Pays a finished run: on the race's onRunEnded it credits the run's earnings through the wallet
// ("Currency", an int write, so the balance labels follow, saved at once). The race raises the
// event after writing the run's best score and played count, so the wallet's save commits them
// with the coins in one transaction; a failed save keeps all of them pending, and the race retries
// it. Each run is raised once, so each run pays once. Subscribed while enabled: it goes on the race
// handler's object after the handler, so a run cut short by quitting the game (recorded in the
// handler's OnDisable) still pays.
#include "platform/engine/component.h"
#include "platform/racing/race_handler.h"

class RaceEarnings : public engine::Behaviour<RaceEarnings> {
 public:
  void OnEnable() override;

  // The coins credited by this component so far (for the console and tests).
  long long Credited() const { return credited_; }

 private:
  void OnRunEnded(const racing::RaceHandler::RunResult& run);
  long long credited_ = 0;
};
