#pragma once
// Pays a finished run: on the race's onRunEnded it credits the run's earnings to the wallet
// ("Currency", an int write, so the balance labels follow). The race raises the event just before
// it saves the run's result, so the coins go to disk in the same commit as the best score and the
// played count, and a failed save keeps them pending with the rest (the race retries it). Each run
// is raised once, so each run pays once. Subscribed while enabled; lives in the highway scene.
#include "platform/engine/component.h"
#include "platform/racing/race_handler.h"

class RaceEarnings : public engine::Behaviour<RaceEarnings> {
 public:
  void OnEnable() override;
  bool WantsUpdate() const override { return false; }

  // The coins credited by this component so far (for the console and tests).
  long long Credited() const { return credited_; }

 private:
  void OnRunEnded(const racing::RaceHandler::RunResult& run);
  long long credited_ = 0;
};
