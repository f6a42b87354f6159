#pragma once
// What the machine the game runs on says about itself, read from the operating system.
// Linux sources: /proc/cpuinfo (processor name), /proc/meminfo (memory), the thread library
// (processor count). A source that cannot be read or parsed gives the empty value (empty name, 0),
// so the caller can fall back to a setting; reading never fails.
#include <string>
#include <string_view>

namespace engine {

struct MachineInfo {
  std::string processorName;  // empty when unknown
  int memoryMB = 0;           // 0 when unknown
  int processorCount = 0;     // 0 when unknown
};

MachineInfo ReadMachineInfo();

// The processor's marketing name from the text of /proc/cpuinfo: the first "model name" line
// (x86), else "Hardware" or "Processor" (ARM kernels), else "cpu model" (MIPS); trimmed.
std::string ProcessorNameFromCpuInfo(std::string_view cpuinfo);
// The "MemTotal:" line of /proc/meminfo (in kB) in whole megabytes; 0 when absent or malformed.
int MemoryMBFromMemInfo(std::string_view meminfo);

}  // namespace engine
