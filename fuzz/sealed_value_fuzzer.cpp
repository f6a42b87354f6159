// A stored value read back from a file anyone could have edited: it opens or it does not. The
// first byte picks the key name so the associated data varies too.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/store/value_cipher.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const store::ValueCipher::Key key{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16,
                                           17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32};
  static store::ValueCipher cipher(key);
  if (size == 0) return 0;
  const char* names[] = {"Currency", "", "coin_pack_3_amount", "x"};
  const std::string_view associated = names[data[0] % 4];
  const std::string_view sealed(reinterpret_cast<const char*>(data + 1), size - 1);
  std::string plain;
  cipher.Open(sealed, associated, plain);
  // What this program seals must open to what it sealed.
  std::string resealed, reopened;
  if (!cipher.Seal(sealed, associated, resealed) || !cipher.Open(resealed, associated, reopened) ||
      reopened != sealed) {
    __builtin_trap();
  }
  return 0;
}
