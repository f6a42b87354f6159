#pragma once
// The result convention for an expected failure in new code: std::optional<Problem>, empty when
// all is well. The text says what is wrong in words a log line or an error message can carry
// ("must be a positive number of seconds, got -1"). Bugs and broken invariants still throw.
#include <optional>
#include <string>

namespace engine {

struct Problem {
  std::string text;
};

using MaybeProblem = std::optional<Problem>;

}  // namespace engine
