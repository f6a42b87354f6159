#include "platform/post/command_list.h"

#include <gtest/gtest.h>

#include <numeric>

#include "platform/engine/task_pool.h"

namespace {

// Writes each pixel's row number into every byte, so a band drawn twice or never shows.
void RowNumber(const post::PropertySheet&, const post::Image& source, post::Image& destination, int begin, int end) {
  for (int y = begin; y < end; ++y)
    for (std::size_t i = 0; i < source.RowBytes(); ++i)
      destination.Row(y)[i] = static_cast<std::uint8_t>(destination.Row(y)[i] + y + 1);
}

TEST(CommandListThreads, BandsOverThePoolDrawEveryRowExactlyOnce) {
  const post::Shader shader{"Hidden/Test/Rows", {&RowNumber}};
  post::PropertySheet sheet(shader);
  post::Image source(3, 101);
  engine::TaskPool pool(3);
  for (int bands : {1, 2, 4, 7, 101, 500}) {
    SCOPED_TRACE(bands);
    post::Image destination(3, 101);  // zeroed: each row must end as its number + 1
    post::CommandList list;
    list.BlitFullscreenTriangle(source, destination, &sheet, 0);
    list.Execute(&pool, bands);
    EXPECT_TRUE(list.commands().empty());
    for (int y = 0; y < 101; ++y) ASSERT_EQ(destination.At(2, y)[3], y + 1) << "row " << y;
  }
}

TEST(CommandListThreads, APoolThatDropsWorkStillGetsEveryRowDrawn) {
  const post::Shader shader{"Hidden/Test/Rows", {&RowNumber}};
  post::PropertySheet sheet(shader);
  post::Image source(2, 40);
  post::Image destination(2, 40);
  engine::TaskPool pool(2);
  pool.Shutdown();
  post::CommandList list;
  list.BlitFullscreenTriangle(source, destination, &sheet, 0);
  list.Execute(&pool, 4);
  for (int y = 0; y < 40; ++y) ASSERT_EQ(destination.At(0, y)[0], y + 1);
}

TEST(CommandList, WithoutASheetTheDrawIsACopyAtTheSourcesSize) {
  post::Image source(5, 2);
  std::iota(source.pixels.begin(), source.pixels.end(), 0);
  post::Image destination(1, 1);
  post::CommandList list;
  list.BlitFullscreenTriangle(source, destination, nullptr, 0);
  list.Execute();
  EXPECT_EQ(destination.width, 5);
  EXPECT_EQ(destination.pixels, source.pixels);
}

}  // namespace
