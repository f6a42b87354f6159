/*
 * Records blits as pointers and runs them later, in the order recorded. Execute sizes each
 * destination, cuts it into bands of rows and sends every band through RunBand, which calls the
 * sheet's pass or falls back to CopyRows. With a pool, the caller and the workers claim bands from
 * a shared counter, and the caller waits for all of them before the next draw, which may read this
 * draw's output.
 */
#include "platform/post/command_list.h"

#include <algorithm>
#include <cstring>
#include <atomic>
#include <memory>

#include "platform/engine/task_pool.h"

namespace post {
namespace {

void CopyRows(const Image& source, Image& destination, int rowBegin, int rowEnd) {
  if (rowEnd <= rowBegin) return;
  if (source.width == destination.width && source.height == destination.height) {
    // Rows have no padding, so a whole band is one contiguous copy.
    std::memcpy(destination.Row(rowBegin), source.Row(rowBegin),
                static_cast<std::size_t>(rowEnd - rowBegin) * source.RowBytes());
    return;
  }
  if (source.width <= 0 || source.height <= 0) {
    std::memset(destination.Row(rowBegin), 0, static_cast<std::size_t>(rowEnd - rowBegin) * destination.RowBytes());
    return;
  }
  for (int y = rowBegin; y < rowEnd; ++y) {
    // Nearest row by integer scaling: from 4 source rows to 2, rows 0 and 1 read 0 and 2. The
    // product is widened so that it cannot overflow int.
    const std::uint8_t* from = source.Row(static_cast<int>(static_cast<long long>(y) * source.height / destination.height));
    std::uint8_t* to = destination.Row(y);
    for (int x = 0; x < destination.width; ++x)
      std::memcpy(to + static_cast<std::size_t>(x) * 4,
                  from + static_cast<std::size_t>(static_cast<long long>(x) * source.width / destination.width) * 4, 4);
  }
}

void RunBand(const BlitCommand& c, int rowBegin, int rowEnd) {
  const ShaderPass pass = c.sheet && c.pass >= 0 && c.pass < static_cast<int>(c.sheet->shader().passes.size())
                              ? c.sheet->shader().passes[static_cast<std::size_t>(c.pass)]
                              : nullptr;
  if (pass != nullptr) {
    pass(*c.sheet, *c.source, *c.destination, rowBegin, rowEnd);
  } else {
    CopyRows(*c.source, *c.destination, rowBegin, rowEnd);
  }
}

}  // namespace

void CommandList::BlitFullscreenTriangle(const Image& source, Image& destination, const PropertySheet* sheet,
                                         int pass) {
  // Only addresses are kept, so the images and the sheet must outlive Execute or Clear.
  commands_.push_back({&source, &destination, sheet, pass});
}

void CommandList::BlitFullscreenTriangle(const Image& source, Image& destination, const PropertySheet* sheet, int pass,
                                         int width, int height) {
  // At least 1 each way, because Execute reads a zero size as "take the source's size".
  commands_.push_back({&source, &destination, sheet, pass, std::max(width, 1), std::max(height, 1)});
}

void CommandList::Execute(engine::TaskPool* pool, int bands) {
  for (const BlitCommand& c : commands_) {
    const bool sized = c.width > 0 && c.height > 0;
    // Sized when the draw runs, not when recorded, so a source written by an earlier draw already
    // has its final size.
    c.destination->Resize(sized ? c.width : c.source->width, sized ? c.height : c.source->height);
    const int height = c.destination->height;
    const int n = pool ? std::clamp(bands, 1, std::max(height, 1)) : 1;
    if (n == 1) {
      RunBand(c, 0, height);
      continue;
    }
    // Bands are claimed, not assigned: the caller keeps claiming until none is left, so a band
    // whose pool work never starts (a pool shutting down drops queued work) is still drawn. The
    // state is shared because pool work may start after the draw is finished and find nothing.
    struct Shared {
      BlitCommand command;
      int bands, height;
      std::atomic<int> next{0};
      std::atomic<int> finished{0};
      bool RunOne() {
        const int band = next.fetch_add(1, std::memory_order_relaxed);
        if (band >= bands) return false;
        // Neighbouring bands share a boundary, so no row is missed or drawn twice: 10 rows in 3
        // bands start at 0, 3 and 6 and end at 10.
        const auto start = [this](int b) { return static_cast<int>(static_cast<long long>(height) * b / bands); };
        RunBand(command, start(band), start(band + 1));
        // The release half publishes the band's pixels to the caller's acquire load; only the last
        // band to finish wakes it.
        if (finished.fetch_add(1, std::memory_order_acq_rel) + 1 == bands) finished.notify_all();
        return true;
      }
    };
    auto shared = std::make_shared<Shared>();
    shared->command = c;
    shared->bands = n;
    shared->height = height;
    for (int band = 1; band < n; ++band) pool->Submit([shared] { shared->RunOne(); });
    while (shared->RunOne()) {
    }
    // Running out of bands to claim does not mean they are drawn; workers may still be busy with
    // theirs.
    for (int seen = shared->finished.load(std::memory_order_acquire); seen < n;
         seen = shared->finished.load(std::memory_order_acquire))
      shared->finished.wait(seen, std::memory_order_acquire);
  }
  commands_.clear();
}

}  // namespace post
