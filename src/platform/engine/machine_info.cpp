#include "platform/engine/machine_info.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdint>
#include <fstream>
#include <thread>

namespace engine {
namespace {

// At most the first limit bytes of a file (empty when it cannot be read). The kernel makes
// /proc/cpuinfo a block per processor as it is read: the whole of it costs a start about half a
// millisecond on a 16-processor machine, the first block (where x86 names the processor, and
// /proc/meminfo its total) next to nothing.
std::string ReadText(const char* path, std::size_t limit) {
  std::ifstream in(path, std::ios::binary);
  std::string text;
  char block[4096];
  while (in && text.size() < limit) {
    in.read(block, static_cast<std::streamsize>(std::min(sizeof block, limit - text.size())));
    text.append(block, static_cast<std::size_t>(in.gcount()));
  }
  return text;
}

constexpr std::size_t kHead = 4096, kWhole = SIZE_MAX;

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
  info.processorName = ProcessorNameFromCpuInfo(ReadText("/proc/cpuinfo", kHead));
  // Some ARM kernels name the processor only after every processor's block ("Hardware").
  if (info.processorName.empty()) info.processorName = ProcessorNameFromCpuInfo(ReadText("/proc/cpuinfo", kWhole));
  info.memoryMB = MemoryMBFromMemInfo(ReadText("/proc/meminfo", kHead));
  info.processorCount = static_cast<int>(std::thread::hardware_concurrency());
  return info;
}

}  // namespace engine
