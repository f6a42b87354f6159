#pragma once
// Bytes from the kernel's random source (getrandom(2)): what key material and nonces are drawn
// from. Going to the kernel directly keeps OpenSSL's generator (its instantiation and seeding)
// off the start path; the generator would seed from the same source.
#include <cstddef>

namespace store {

// Fills all size bytes, blocking only while the kernel's pool is not yet initialised at boot.
// False when the source is unavailable; data is then unspecified.
bool FillFromOsRandom(unsigned char* data, std::size_t size);

}  // namespace store
