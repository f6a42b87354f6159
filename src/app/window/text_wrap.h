#pragma once
// Word wrap for a Text whose `wrap` is on: copies text into out with the spaces that end a line
// turned into "\n", so that no line is wider than maxWidth where a space allows a break. A word
// wider than maxWidth keeps a line of its own (the renderer then draws it smaller). Existing line
// breaks and markup pass through unchanged, so the wrapped text parses as the original does.
//
// measure(line) gives the drawn width of one line (a view into text, markup included, no "\n").
// A line is measured from its start, so bold opened on an earlier line is measured as regular:
// close to the drawn width, never far from it. Cost: one measure per word; out keeps its storage.
#include <string>
#include <string_view>

namespace app::window {

template <typename Measure>
void WrapText(std::string_view text, float maxWidth, Measure&& measure, std::string& out) {
  out.assign(text);
  std::size_t lineStart = 0;
  std::size_t lastSpace = std::string::npos;  // the last space of the current line after a word
  bool wordSeen = false;                      // a space before the line's first word breaks nothing
  for (std::size_t i = 0; i <= out.size(); ++i) {
    const bool lineEnd = i == out.size() || out[i] == '\n';
    if (!lineEnd && out[i] != ' ') {
      wordSeen = true;
      continue;
    }
    // A word ends at i: [lineStart, i) is the line so far.
    if (lastSpace != std::string::npos && measure(std::string_view(out).substr(lineStart, i - lineStart)) > maxWidth) {
      out[lastSpace] = '\n';
      lineStart = lastSpace + 1;
    }
    if (lineEnd) {
      lineStart = i + 1;
      lastSpace = std::string::npos;
      wordSeen = false;
    } else if (wordSeen) {
      lastSpace = i;
    }
  }
}

}  // namespace app::window
