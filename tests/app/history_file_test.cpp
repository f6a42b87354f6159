/*
 * Writes small, odd and oversized files into scratch folders and compares what ReadHistoryText
 * makes of them. A result is either text that starts with the header or nullopt, and the size
 * limits come from the app's own constants, so the tests follow when those change.
 */
#include "app/history_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "support/terminal_session.h"

namespace {

namespace fs = std::filesystem;
using app::ReadHistoryText;

constexpr const char* kHeader = "_HiStOrY_V2_\n";

fs::path Write(const fs::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary) << text;
  return file;
}

TEST(HistoryFile, AFileIsReadBackWithItsHeaderAndNoEmptyLines) {
  test_support::ScratchDir dir("history-plain");
  EXPECT_EQ(ReadHistoryText(dir.Path() / "none"), kHeader) << "no history yet";
  // The empty line is dropped, while the escape stays undecoded: "\040" is an octal space, so the
  // last entry stands for "wait 4".
  EXPECT_EQ(ReadHistoryText(Write(dir.Path() / "h", std::string(kHeader) + "scene\n\nwait\\0404\n")),
            std::string(kHeader) + "scene\nwait\\0404\n");
  // Input lacking both the header and the final newline gets both.
  EXPECT_EQ(ReadHistoryText(Write(dir.Path() / "no-newline", "scene")), std::string(kHeader) + "scene\n");
}

TEST(HistoryFile, OnlyARegularFileIsRead) {
  test_support::ScratchDir dir("history-kinds");
  const fs::path fifo = dir.Path() / "fifo";
  // A plain blocking open of a FIFO for reading waits for a writer, so a careless reader would
  // hang here.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Nullopt sets these apart from a missing file, which yields the bare header.
  EXPECT_EQ(ReadHistoryText(fifo), std::nullopt) << "a FIFO nobody writes returns at once";
  EXPECT_EQ(ReadHistoryText(dir.Path()), std::nullopt) << "a folder";
  EXPECT_EQ(ReadHistoryText("/dev/zero"), std::nullopt) << "a device without end";
}

TEST(HistoryFile, AnOverlongLineIsDroppedAndTheRestKept) {
  test_support::ScratchDir dir("history-long");
  const std::string longest(app::kMaxHistoryLineBytes, 'x');
  // "scene" is older than the overlong line and is lost with it; only what follows survives.
  const std::string text = std::string(kHeader) + "scene\n" + std::string(8 << 20, 'y') + "\n" + longest + "\nquit\n";
  EXPECT_EQ(ReadHistoryText(Write(dir.Path() / "h", text)), std::string(kHeader) + longest + "\nquit\n")
      << "an 8 MiB line goes; a line at the limit stays; the file is read from its newest end";
}

TEST(HistoryFile, ABigFileIsReadFromItsNewestEndOnly) {
  test_support::ScratchDir dir("history-big");
  std::string text = kHeader;
  for (int i = 0; text.size() < 3 * app::kMaxHistoryFileBytes; ++i) text += "frames\\040" + std::to_string(i) + "\n";
  const std::optional<std::string> read = ReadHistoryText(Write(dir.Path() / "h", text));
  ASSERT_TRUE(read);
  // The limit covers the lines taken from the file; the header comes on top.
  EXPECT_LE(read->size(), app::kMaxHistoryFileBytes + std::string(kHeader).size());
  EXPECT_EQ(read->rfind(kHeader, 0), 0u);
  // Starting at size - 2 skips the closing newline, and the backward search then finds the newest
  // entry.
  const std::string last = text.substr(text.rfind("frames", text.size() - 2));
  EXPECT_EQ(read->substr(read->size() - last.size()), last);
  // Every line kept is a whole one.
  std::istringstream lines(read->substr(std::string(kHeader).size()));
  // A cut inside an entry would leave a fragment such as "mes\04012", which fails this prefix
  // check.
  for (std::string line; std::getline(lines, line);) ASSERT_EQ(line.rfind("frames\\040", 0), 0u) << line;
}

}  // namespace
