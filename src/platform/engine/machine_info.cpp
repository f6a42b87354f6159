#include "platform/engine/machine_info.h"

#include <charconv>
#include <climits>
#include <fstream>
#include <sstream>
#include <thread>

namespace engine {
namespace {

std::string ReadText(const char* path) {
  std::ifstream in(path);
  if (!in) return {};
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// The value of the first "key : value" line whose key is exactly key; empty when there is none.
std::string_view Field(std::string_view text, std::string_view key) {
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos || Trim(line.substr(0, colon)) != key) continue;
    if (std::string_view value = Trim(line.substr(colon + 1)); !value.empty()) return value;
  }
  return {};
}

}  // namespace

std::string ProcessorNameFromCpuInfo(std::string_view cpuinfo) {
  for (std::string_view key : {"model name", "Hardware", "Processor", "cpu model"})
    if (std::string_view value = Field(cpuinfo, key); !value.empty()) return std::string(value);
  return {};
}

int MemoryMBFromMemInfo(std::string_view meminfo) {
  std::string_view value = Field(meminfo, "MemTotal");
  long long kilobytes = 0;
  auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), kilobytes);
  if (error != std::errc{} || end == value.data() || kilobytes <= 0) return 0;
  if (Trim(std::string_view(end, value.data() + value.size() - end)) != "kB") return 0;
  const long long megabytes = kilobytes / 1024;
  return megabytes > INT_MAX ? INT_MAX : static_cast<int>(megabytes);
}

MachineInfo ReadMachineInfo() {
  MachineInfo info;
  info.processorName = ProcessorNameFromCpuInfo(ReadText("/proc/cpuinfo"));
  info.memoryMB = MemoryMBFromMemInfo(ReadText("/proc/meminfo"));
  info.processorCount = static_cast<int>(std::thread::hardware_concurrency());
  return info;
}

}  // namespace engine
