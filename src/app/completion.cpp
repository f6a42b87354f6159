#include "app/completion.h"

#include <algorithm>

#include "app/script.h"
#include "platform/engine/text.h"

namespace app {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t'; }

std::vector<std::string> Words(std::string_view s) { return engine::SplitWords(s); }

bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// From candidates that start with partial: what all of them add, or the list when that is nothing.
// suffix goes after a single full match ("" for names, " " after a word).
Completion Finish(std::vector<std::string> fits, std::string_view partial, std::string_view suffix) {
  std::sort(fits.begin(), fits.end());
  fits.erase(std::unique(fits.begin(), fits.end()), fits.end());
  Completion out;
  if (fits.empty()) return out;
  if (fits.size() == 1) {
    out.insert = fits[0].substr(partial.size()) + std::string(suffix);
    return out;
  }
  std::size_t common = fits[0].size();
  for (const std::string& f : fits) {
    std::size_t n = 0;
    while (n < common && n < f.size() && f[n] == fits[0][n]) ++n;
    common = n;
  }
  out.insert = fits[0].substr(partial.size(), common - partial.size());
  if (out.insert.empty()) out.choices = std::move(fits);
  return out;
}

Completion FromWords(const std::vector<std::string>& words, std::string_view partial, std::string_view suffix) {
  std::vector<std::string> fits;
  for (const std::string& w : words)
    if (StartsWith(w, partial)) fits.push_back(w);
  return Finish(std::move(fits), partial, suffix);
}

// Active ones when any fits, else all of them.
Completion FromCandidates(const std::vector<CompletionCandidate>& candidates, std::string_view partial) {
  std::vector<std::string> preferred, all;
  for (const CompletionCandidate& c : candidates) {
    if (!StartsWith(c.text, partial)) continue;
    all.push_back(c.text);
    if (c.preferred) preferred.push_back(c.text);
  }
  return Finish(preferred.empty() ? std::move(all) : std::move(preferred), partial, "");
}

// The verbs' next word after the complete words typed so far.
Completion CompleteVerb(std::string_view line) {
  std::vector<std::string> typed = Words(line);
  std::string partial;
  if (!line.empty() && !IsSpace(line.back()) && !typed.empty()) {
    partial = typed.back();
    typed.pop_back();
  }
  std::vector<std::string> next;
  for (const CommandSpec& row : CommandTable()) {
    std::vector<std::string> verb = Words(row.verb);
    if (verb.size() > typed.size() && std::equal(typed.begin(), typed.end(), verb.begin())) next.push_back(verb[typed.size()]);
  }
  return FromWords(next, partial, " ");
}

Completion CompletePath(std::string_view partial, bool buttonsOnly, const CompletionSource& source) {
  std::size_t slash = partial.rfind('/');
  if (slash == std::string_view::npos) return FromCandidates(source.ObjectNames(buttonsOnly), partial);
  return FromCandidates(source.ChildNames(std::string(partial.substr(0, slash)), buttonsOnly), partial.substr(slash + 1));
}

Completion CompleteArgument(const CommandSpec& row, std::string_view partial, const CompletionSource& source) {
  // After " = " comes a value: nothing to complete.
  if (partial.find(" =") != std::string_view::npos) return {};
  switch (row.completes) {
    case Completes::Nothing: return {};
    case Completes::Object: return CompletePath(partial, false, source);
    case Completes::Button: return CompletePath(partial, true, source);
    case Completes::PrefKey: return FromWords(source.PrefKeys(), partial, " = ");
    case Completes::SettingKey: return FromWords(source.SettingKeys(), partial, "");
    case Completes::Choice: return FromWords(row.choices, partial, "");
    case Completes::CommandName: return CompleteVerb(partial);
  }
  return {};
}

}  // namespace

Completion Complete(std::string_view line, const CompletionSource& source) {
  // The longest verb typed in full and followed by a space: the rest is its argument.
  std::vector<std::string> typed = Words(line);
  const CommandSpec* found = nullptr;
  std::size_t foundWords = 0;
  for (const CommandSpec& row : CommandTable()) {
    std::vector<std::string> verb = Words(row.verb);
    if (verb.size() <= foundWords || verb.size() > typed.size() || !std::equal(verb.begin(), verb.end(), typed.begin()))
      continue;
    found = &row;
    foundWords = verb.size();
  }
  if (found) {
    // Where the argument starts: past the verb's words and one run of spaces.
    std::size_t i = 0;
    for (std::size_t w = 0; w < foundWords; ++w) {
      while (i < line.size() && IsSpace(line[i])) ++i;
      while (i < line.size() && !IsSpace(line[i])) ++i;
    }
    if (i < line.size()) {
      while (i < line.size() && IsSpace(line[i])) ++i;
      // A longer verb may still be on its way ("expect pref" before "int").
      Completion verb = CompleteVerb(line);
      if (!verb.insert.empty() || !verb.choices.empty()) return verb;
      return CompleteArgument(*found, line.substr(i), source);
    }
  }
  return CompleteVerb(line);
}

}  // namespace app
