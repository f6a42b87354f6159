/*
 * Loops over getrandom(2) until the buffer is full, since one call may be interrupted or return
 * fewer bytes than asked.
 */
#include "platform/store/os_random.h"

#include <sys/random.h>

#include <cerrno>

namespace store {

bool FillFromOsRandom(unsigned char* data, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    ssize_t n = ::getrandom(data + done, size - done, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace store
