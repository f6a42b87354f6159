/*
 * Turns the catalogue file into a list of items in file order, or throws at the first thing wrong,
 * so a caller never gets a partial list. The whole text is read and parsed first, then the entries
 * are checked one after another. The checks end in Fail, which puts the file's path before the
 * message.
 */
#include "platform/services/sandbox_store_catalogue.h"

#include <fstream>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

namespace services {
namespace {

using nlohmann::json;

[[noreturn]] void Fail(const std::filesystem::path& file, const std::string& what) {
  throw CatalogueError("store catalogue " + file.string() + ": " + what);
}

// where is the entry's position for the message: a third entry without a title gives products[2]
// has no "title". An empty string passes here, so a field that must not be empty needs its own
// check at the caller.
std::string RequiredString(const std::filesystem::path& file, const json& entry,
                           const std::string& where, const char* field) {
  auto it = entry.find(field);
  if (it == entry.end()) Fail(file, where + " has no \"" + field + "\"");
  if (!it->is_string()) Fail(file, where + " \"" + field + "\" must be a string");
  return it->get<std::string>();
}

}  // namespace

std::vector<CatalogueItem> LoadStoreCatalogue(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) Fail(file, "cannot be opened");
  std::stringstream text;
  // An empty file gets past the stream checks and is refused by the parser as invalid JSON.
  text << in.rdbuf();
  if (in.bad()) Fail(file, "cannot be read");

  json document;
  try {
    document = json::parse(text.str());
  } catch (const json::parse_error& e) {
    Fail(file, std::string("is not valid JSON (") + e.what() + ")");
  }
  if (!document.is_object()) Fail(file, "must be a JSON object");
  auto products = document.find("products");
  if (products == document.end() || !products->is_array()) Fail(file, "needs a \"products\" array");

  std::vector<CatalogueItem> items;
  std::set<std::string> seen;
  for (std::size_t i = 0; i < products->size(); ++i) {
    const json& entry = (*products)[i];
    std::string where = "products[" + std::to_string(i) + "]";
    if (!entry.is_object()) Fail(file, where + " must be an object");

    CatalogueItem item;
    item.id = RequiredString(file, entry, where, "id");
    if (item.id.empty()) Fail(file, where + " \"id\" is empty");
    // insert reports false for an id already in the set. The comparison is exact, so "gems" and
    // "Gems" count as two products.
    if (!seen.insert(item.id).second) Fail(file, where + " repeats the id \"" + item.id + "\"");
    item.metadata.localizedTitle = RequiredString(file, entry, where, "title");
    item.metadata.localizedPriceString = RequiredString(file, entry, where, "priceString");
    item.metadata.isoCurrencyCode = RequiredString(file, entry, where, "isoCurrencyCode");
    // Optional only by absence: a description that is present but null or a number is still
    // refused.
    if (entry.contains("description")) {
      item.metadata.localizedDescription = RequiredString(file, entry, where, "description");
    }
    auto price = entry.find("price");
    if (price == entry.end()) Fail(file, where + " has no \"price\"");
    if (!price->is_number()) Fail(file, where + " \"price\" must be a number");
    item.metadata.localizedPrice = price->get<double>();
    // Zero is accepted. The number is not compared with priceString, so the two can disagree
    // unnoticed.
    if (item.metadata.localizedPrice < 0) Fail(file, where + " \"price\" is negative");
    items.push_back(std::move(item));
  }
  return items;
}

}  // namespace services
