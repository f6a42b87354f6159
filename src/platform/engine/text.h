#pragma once
// Small text helpers shared by the game and its console.
#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// text without the whitespace (space, \t, \n, \r, \f, \v) at either end.
inline std::string Trim(std::string_view text) {
  constexpr std::string_view kSpace = " \t\n\r\f\v";
  const std::size_t first = text.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(kSpace);
  return std::string(text.substr(first, last - first + 1));
}

}  // namespace engine
