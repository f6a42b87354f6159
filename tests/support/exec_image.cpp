/*
 * Merges the caller's assignments into a copy of this process's environment and lays out the
 * pointer arrays that execve takes.
 */
#include "support/exec_image.h"

#include <unistd.h>

#include <algorithm>
#include <string_view>

namespace test_support {
namespace {

std::string_view NameOf(std::string_view assignment) { return assignment.substr(0, assignment.find('=')); }

}  // namespace

ExecImage::ExecImage(std::vector<std::string> args, const std::vector<std::string>& env) : args_(std::move(args)) {
  for (char** e = environ; *e; ++e) environment_.emplace_back(*e);
  for (const std::string& assignment : env) {
    const std::string_view name = NameOf(assignment);
    // Also removes an entry added by an earlier assignment of the same name, which is how the
    // later one wins.
    std::erase_if(environment_, [&](const std::string& entry) { return NameOf(entry) == name; });
    if (assignment.find('=') + 1 < assignment.size()) environment_.push_back(assignment);
  }
  // Pointers are taken once both string vectors are complete, as further growth could move the
  // strings. execve needs the closing null in each array.
  for (std::string& a : args_) argv_.push_back(a.data());
  argv_.push_back(nullptr);
  for (std::string& e : environment_) envp_.push_back(e.data());
  envp_.push_back(nullptr);
}

void ExecImage::Exec() const {
  if (!args_.empty()) ::execve(argv_[0], argv_.data(), envp_.data());
  ::_exit(127);
}

}  // namespace test_support
