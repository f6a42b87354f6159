/*
 * Converts store enums to and from their SDK names, collects the product list, and passes
 * initialisation to the installed store. The two failure enums each have one table that serves
 * both directions, so printing and parsing cannot drift apart. Products gathered by
 * ConfigurationBuilder reach the backend through Purchasing::Initialize, which looks the backend
 * up on the current engine at each call; an engine with a provided backend must therefore exist
 * first.
 */
#include "platform/services/purchasing.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <utility>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"

namespace services {
namespace {

template <class Enum>
struct Name {
  Enum value;
  std::string_view name;
};

// The size and the entries must change together: a spare element would be zero-initialised, and
// its blank name would make blank text parse as the first reason.
constexpr std::array<Name<InitializationFailureReason>, 3> kInitializationFailureNames{{
    {InitializationFailureReason::PurchasingUnavailable, "PurchasingUnavailable"},
    {InitializationFailureReason::NoProductsAvailable, "NoProductsAvailable"},
    {InitializationFailureReason::AppNotKnown, "AppNotKnown"},
}};

constexpr std::array<Name<PurchaseFailureReason>, 8> kPurchaseFailureNames{{
    {PurchaseFailureReason::PurchasingUnavailable, "PurchasingUnavailable"},
    {PurchaseFailureReason::ExistingPurchasePending, "ExistingPurchasePending"},
    {PurchaseFailureReason::ProductUnavailable, "ProductUnavailable"},
    {PurchaseFailureReason::SignatureInvalid, "SignatureInvalid"},
    {PurchaseFailureReason::UserCancelled, "UserCancelled"},
    {PurchaseFailureReason::PaymentDeclined, "PaymentDeclined"},
    {PurchaseFailureReason::DuplicateTransaction, "DuplicateTransaction"},
    {PurchaseFailureReason::Unknown, "Unknown"},
}};

template <class Enum, std::size_t N>
std::string_view NameOf(const std::array<Name<Enum>, N>& table, Enum value) {
  for (const auto& entry : table) {
    if (entry.value == value) return entry.name;
  }
  // Reached when a value has no table row. InitializationFailureReason has no such enumerator, so
  // for that type this text does not parse back.
  return "Unknown";
}

template <class Enum, std::size_t N>
std::optional<Enum> ValueOf(const std::array<Name<Enum>, N>& table, std::string_view name) {
  for (const auto& entry : table) {
    if (entry.name == name) return entry.value;
  }
  // Unrecognised text stays distinct from the purchase reason Unknown, which is returned only for
  // the exact text "Unknown".
  return std::nullopt;
}

}  // namespace

std::string_view ToString(InitializationFailureReason reason) {
  return NameOf(kInitializationFailureNames, reason);
}

std::string_view ToString(PurchaseFailureReason reason) { return NameOf(kPurchaseFailureNames, reason); }

std::string_view ToString(ProductType type) {
  switch (type) {
    case ProductType::Consumable: return "Consumable";
    case ProductType::NonConsumable: return "NonConsumable";
    case ProductType::Subscription: return "Subscription";
  }
  // Reached only by a value outside the enumerators, such as one cast from an integer.
  return "Consumable";
}

std::optional<InitializationFailureReason> ParseInitializationFailureReason(std::string_view name) {
  return ValueOf(kInitializationFailureNames, name);
}

std::optional<PurchaseFailureReason> ParsePurchaseFailureReason(std::string_view name) {
  return ValueOf(kPurchaseFailureNames, name);
}

const Product* ProductCollection::WithID(std::string_view id) const {
  auto it = std::find_if(products_.begin(), products_.end(),
                         [&](const Product& p) { return p.definition.id == id; });
  // Points into products_ itself, so no Product is copied.
  return it == products_.end() ? nullptr : &*it;
}

const StandardPurchasingModule& StandardPurchasingModule::Instance() {
  static const StandardPurchasingModule module;
  return module;
}

ConfigurationBuilder ConfigurationBuilder::Instance(const StandardPurchasingModule&) { return {}; }

ConfigurationBuilder& ConfigurationBuilder::AddProduct(std::string id, ProductType type) {
  if (id.empty()) throw std::invalid_argument("ConfigurationBuilder.AddProduct: empty product id");
  bool known = std::any_of(products_.begin(), products_.end(),
                           [&](const ProductDefinition& d) { return d.id == id; });
  // The id fills both the game's and the store's identifier. Adding "coins" as Consumable and then
  // as Subscription leaves one entry, still Consumable.
  if (!known) products_.push_back(ProductDefinition{id, id, type});
  return *this;
}

void Purchasing::Initialize(StoreListener* listener, const ConfigurationBuilder& builder) {
  engine::Engine* engine = engine::Engine::TryCurrent();
  // A missing engine and an engine without a store both end as a null backend and share the error
  // path below.
  PurchasingBackend* backend = engine ? engine->Service<PurchasingBackend>() : nullptr;
  if (backend == nullptr) {
    engine::Log::Error("Purchasing.Initialize: no store is installed");
    return;
  }
  backend->Initialize(listener, builder);
}

}  // namespace services
