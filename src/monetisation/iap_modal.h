#pragma once
// Credits purchased coin packs: adds the pack's stored amount to the balance and saves at once, so
// a purchase the store counts as complete is already on disk.
#include <optional>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/singleton.h"

// Despite its name it shows nothing: it is the component that credits a purchased pack.
class IAPModal : public engine::Behaviour<IAPModal> {
  using Singleton = engine::SceneSingleton<IAPModal, engine::DuplicatePolicy::ReplaceWithLatest>;

 public:
  // The last crediting component created in the current engine; null once it is destroyed.
  static IAPModal* Instance() { return Singleton::Get(); }
  // Makes modal the instance; nullptr forgets the current one.
  static void SetInstance(IAPModal* modal);

  void Awake() override;

  // Forwards to IAPManager::Instance()->BuyCoin (nothing when there is no manager).
  void BuyCoin(const std::optional<std::string>& id);
  // coinPackid is "BUY_CoinPack_1".."BUY_CoinPack_3"; anything else, or nullopt, is ignored.
  // Main thread only (it writes the preferences store).
  void PurchasedCoinPack(const std::optional<std::string>& coinPackid);

};
