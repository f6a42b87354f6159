/*
 * Checks how processor name and memory size are parsed from Linux /proc text, first on samples and
 * then on the machine running the test. The parsers take plain text, so odd formats can be tried
 * without real files; an unusable answer comes back as an empty name or 0.
 */
#include "platform/engine/machine_info.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

TEST(MachineInfo, ProcessorNameIsTheFirstNamingLineOfCpuInfo) {
  // A lowercase "processor" line carries an index and must be passed over, while "Processor" does
  // name the chip. The first row also needs its trailing spaces trimmed.
  const std::pair<const char*, const char*> cases[] = {
      {"processor\t: 0\nvendor_id\t: GenuineIntel\nmodel name\t: Intel(R) Core(TM) i7-8700 CPU @ 3.20GHz  \n"
       "processor\t: 1\nmodel name\t: second\n",
       "Intel(R) Core(TM) i7-8700 CPU @ 3.20GHz"},
      {"processor\t: 0\nBogoMIPS\t: 38.40\nFeatures\t: fp asimd\n\nHardware\t: Qualcomm SM8250\n", "Qualcomm SM8250"},
      {"Processor\t: AArch64 Processor rev 1 (aarch64)\nprocessor\t: 0\n", "AArch64 Processor rev 1 (aarch64)"},
      {"model name\t:\nHardware\t: fallback\n", "fallback"},  // an empty value is no answer
      {"processor\t: 0\nBogoMIPS\t: 50.00\n", ""},
      {"", ""},
  };
  for (const auto& [text, expected] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(engine::ProcessorNameFromCpuInfo(text), expected);
  }
}

TEST(MachineInfo, MemoryIsMemTotalInWholeMegabytes) {
  // Kilobytes are divided by 1024 and rounded down: 16314284 / 1024 is about 15931.9, giving
  // 15931, and 1023 gives 0. A result of 0 therefore means either less than a megabyte or no
  // usable line.
  const std::pair<const char*, int> cases[] = {
      {"MemTotal:       16314284 kB\nMemFree:         1034608 kB\n", 15931},
      {"MemFree: 10 kB\nMemTotal: 2048 kB\n", 2},
      {"MemTotal: 1023 kB\n", 0},
      {"MemTotal: lots kB\n", 0},
      {"MemTotal: 4096 MB\n", 0},  // another unit is not guessed at
      {"MemTotal: -5 kB\n", 0},
      {"", 0},
  };
  for (const auto& [text, expected] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(engine::MemoryMBFromMemInfo(text), expected);
  }
}

// The facts are read from the top of the /proc files only; the name must be the one the whole file gives.
TEST(MachineInfo, ThisMachineAnswers) {
  const engine::MachineInfo info = engine::ReadMachineInfo();
  EXPECT_GT(info.processorCount, 0);
  EXPECT_GT(info.memoryMB, 0);
  std::ifstream cpuinfo("/proc/cpuinfo");
  const std::string whole((std::istreambuf_iterator<char>(cpuinfo)), std::istreambuf_iterator<char>());
  EXPECT_EQ(info.processorName, engine::ProcessorNameFromCpuInfo(whole));
}

}  // namespace
