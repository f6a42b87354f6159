#pragma once
// Reads a number that is the whole of a text, in std::from_chars' plain form: no leading space or
// '+', nothing after it. Used wherever stored or typed text becomes a number, so "12abc", "" and an
// out-of-range value are refused the same way everywhere.
#include <charconv>
#include <optional>
#include <string_view>
#include <system_error>

namespace engine {

// The number, or nullopt when text is empty, not a number of type T, out of its range or followed
// by anything. Floats keep from_chars' reading of "nan" and "inf"; callers refuse them if they must.
template <class T>
std::optional<T> ParseWhole(std::string_view text) {
  T value{};
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc{} || ptr != end) return std::nullopt;
  return value;
}

}  // namespace engine
