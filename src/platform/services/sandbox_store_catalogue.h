#pragma once
// The sandbox store's listings: a JSON file of products with their localised titles and prices.
//
//   { "products": [ { "id": "...", "title": "...", "description": "...",
//                     "priceString": "$0.99", "price": 0.99, "isoCurrencyCode": "USD" } ] }
//
// "description" may be left out; every other field is required. Ids are unique and non-empty.
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/services/purchasing.h"

namespace services {

struct CatalogueError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct CatalogueItem {
  std::string id;
  ProductMetadata metadata;
};

// Throws CatalogueError naming the file and what is wrong with it (missing, not JSON, a field).
std::vector<CatalogueItem> LoadStoreCatalogue(const std::filesystem::path& file);

}  // namespace services
