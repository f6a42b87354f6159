/*
 * Turns settings into text, either one value or an aligned table that sets each default beside the
 * value in effect. The table takes its rows from the defaults, so a key found only in the
 * effective settings does not appear. All rows are built before anything is printed, because the
 * column widths depend on the longest cell.
 */
#include "app/settings_listing.h"

#include <algorithm>
#include <iomanip>
#include <nlohmann/json.hpp>
#include <vector>

namespace app {

std::string FormatSettingValue(const engine::Settings::Value& value) {
  return std::visit([](const auto& v) { return nlohmann::json(v).dump(); }, value);
}

void PrintSettings(const engine::Settings& defaults, const engine::Settings& effective, std::ostream& out) {
  struct Row {
    std::string key, type, byDefault, value;
  };
  // The header is an ordinary row, so its words count towards the column widths too.
  std::vector<Row> rows{{"KEY", "TYPE", "DEFAULT", "VALUE"}};
  for (const auto& [key, byDefault] : defaults.All()) {  // a std::map: sorted by key
    auto it = effective.All().find(key);
    const engine::Settings::Value& value = it == effective.All().end() ? byDefault : it->second;
    rows.push_back({key, std::string(engine::TypeName(byDefault)), FormatSettingValue(byDefault), FormatSettingValue(value)});
  }
  std::size_t keyWidth = 0, typeWidth = 0, defaultWidth = 0;
  for (const Row& r : rows) {
    keyWidth = std::max(keyWidth, r.key.size());
    typeWidth = std::max(typeWidth, r.type.size());
    defaultWidth = std::max(defaultWidth, r.byDefault.size());
  }
  for (const Row& r : rows) {
    // The width applies to one cell at a time and must be set again for each; the last column is
    // left unpadded.
    out << std::left << std::setw(static_cast<int>(keyWidth)) << r.key << "  " << std::setw(static_cast<int>(typeWidth))
        << r.type << "  " << std::setw(static_cast<int>(defaultWidth)) << r.byDefault << "  " << r.value << '\n';
  }
}

}  // namespace app
