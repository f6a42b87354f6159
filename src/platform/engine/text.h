#pragma once
// Small text helpers shared by the game and its console.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// text without the whitespace (space, \t, \n, \r, \f, \v) at either end.
inline std::string Trim(std::string_view text) {
  constexpr std::string_view kSpace = " \t\n\r\f\v";
  const std::size_t first = text.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(kSpace);
  return std::string(text.substr(first, last - first + 1));
}

// The runs of text between whitespace (the same characters as Trim), in order; none for blank text.
inline std::vector<std::string> SplitWords(std::string_view text) {
  constexpr std::string_view kSpace = " \t\n\r\f\v";
  std::vector<std::string> words;
  for (std::size_t at = text.find_first_not_of(kSpace); at != std::string_view::npos;) {
    const std::size_t end = text.find_first_of(kSpace, at);
    words.emplace_back(text.substr(at, end == std::string_view::npos ? end : end - at));
    at = end == std::string_view::npos ? end : text.find_first_not_of(kSpace, end);
  }
  return words;
}

// text with A-Z made a-z (names and labels compared in any case).
inline std::string AsciiLower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// text without the UI's bold markup ("<b>", "</b>"): what a player reads.
inline std::string WithoutBoldMarkup(std::string text) {
  for (std::string_view tag : {std::string_view("<b>"), std::string_view("</b>")})
    for (std::size_t at; (at = text.find(tag)) != std::string::npos;) text.erase(at, tag.size());
  return text;
}

// Appends text with its control bytes as escapes (\n, \t, \r, \0, and \xNN for the others and DEL)
// and each backslash doubled, so a terminal shows outside text instead of obeying it (an ESC could
// retitle or clear it); quote, when not '\0', is escaped as well.
inline void AppendEscaped(std::string& out, std::string_view text, char quote = '\0') {
  static constexpr char kHex[] = "0123456789abcdef";
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      case '\0': out += "\\0"; break;
      case '\\': out += "\\\\"; break;
      default:
        if (c < 0x20 || c == 0x7f) {
          out += "\\x";
          out += kHex[c >> 4];
          out += kHex[c & 15];
        } else {
          if (quote != '\0' && ch == quote) out += '\\';
          out += ch;
        }
    }
  }
}

}  // namespace engine
