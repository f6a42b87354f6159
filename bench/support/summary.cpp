// nl_bench_summary FILE.json...: the table scripts/bench ends with, one row per figure that a
// benchmark reported with ReportGoal (goal.h), in the order of the files and their benchmarks:
//   figure | goal | now | met
// A benchmark that stopped with an error is listed under the table with its message; one that
// stopped with "skipped: <why>" (a window benchmark without a display) fails nothing: a goal's
// benchmark is a row of its own, "skipped" instead of a figure; one without a goal (a breakdown or a
// floor) has no row to show. The floors (ReportFloor) follow the table, figure and value, for
// reading it against how fast the machine ran. Exit status 0 when every measured row meets its goal
// and no benchmark failed, 1 otherwise.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

struct Row {
  std::string figure;
  double goal = 0;
  double now = 0;
  std::string skipped;  // why, when it was not measured
  bool met() const { return now <= goal; }
};

std::string Number(double v) {
  char text[32];
  std::snprintf(text, sizeof text, v >= 100 ? "%.0f" : v >= 10 ? "%.1f" : "%.3g", v);
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string prefix = "goal: ", floorPrefix = "floor: ";
  std::vector<Row> rows, floors;
  std::vector<std::string> failures;
  for (int i = 1; i < argc; ++i) {
    std::ifstream in(argv[i]);
    nlohmann::json report = nlohmann::json::parse(in, nullptr, false);
    if (report.is_discarded()) {
      failures.push_back(std::string(argv[i]) + ": no benchmark output");
      continue;
    }
    for (const auto& b : report.value("benchmarks", nlohmann::json::array())) {
      if (b.value("error_occurred", false)) {
        const std::string message = b.value("error_message", "");
        const std::string label = b.value("label", "");
        if (message.rfind("skipped: ", 0) == 0) {
          if (label.rfind(prefix, 0) == 0) rows.push_back({label.substr(prefix.size()), 0, 0, message});
        } else {
          failures.push_back(b.value("name", "?") + ": " + message);
        }
        continue;
      }
      const std::string label = b.value("label", "");
      if (label.rfind(floorPrefix, 0) == 0 && b.contains("now")) {
        floors.push_back({label.substr(floorPrefix.size()), 0, b["now"].get<double>()});
        continue;
      }
      if (label.rfind(prefix, 0) != 0 || !b.contains("now") || !b.contains("goal")) continue;
      rows.push_back({label.substr(prefix.size()), b["goal"].get<double>(), b["now"].get<double>()});
    }
  }
  std::size_t width = 6;
  for (const Row& r : rows) width = std::max(width, r.figure.size());
  bool allMet = failures.empty();
  std::printf("\n%-*s  %10s  %10s  %s\n", static_cast<int>(width), "figure", "goal", "now", "met");
  for (const Row& r : rows) {
    if (!r.skipped.empty()) {
      std::printf("%-*s  %10s  %10s  %s\n", static_cast<int>(width), r.figure.c_str(), "", "", r.skipped.c_str());
      continue;
    }
    std::printf("%-*s  %10s  %10s  %s\n", static_cast<int>(width), r.figure.c_str(), ("<= " + Number(r.goal)).c_str(),
                Number(r.now).c_str(), r.met() ? "yes" : "NO");
    allMet = allMet && r.met();
  }
  if (!floors.empty()) {
    std::printf("\nfloors, no goal (how fast this machine ran):\n");
    for (const Row& f : floors)
      std::printf("%-*s  %10s  %10s\n", static_cast<int>(width), f.figure.c_str(), "", Number(f.now).c_str());
  }
  for (const std::string& f : failures) std::printf("failed: %s\n", f.c_str());
  return allMet ? 0 : 1;
}
