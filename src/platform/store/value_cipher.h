#pragma once
// Seals one stored value with AES-256-GCM: a 96-bit nonce never used before under the
// key for every seal, the key name as associated data (a value copied under another key does not
// open), a 128-bit tag (an altered value does not open).
//
// Sealed form, plain text so it can live in a string column: "v1:" + base64(nonce | ciphertext | tag).
// Nonces follow the fixed-field + invocation-counter construction: 64 bits drawn from the kernel
// (getrandom) when the cipher is first used, then a 32-bit count of the seals made with them; a new
// field is drawn before the count would wrap. A forked child sees a fork counter its parent never
// had (pthread_atfork) and draws its own field, so parent and child never share a nonce. Runs and
// processes that share the key file each draw a field: two of them collide with probability 2^-64
// per pair, far below the bound of purely random nonces, and a write costs no random draw.
// The cipher is Nettle's AES-256-GCM (AES-NI and carry-less multiply where the CPU has them, its
// portable code elsewhere): the same algorithm and layout OpenSSL sealed with in earlier builds, so
// their values open unchanged. Nettle needs no set-up (OpenSSL 3's first cipher fetch builds its
// whole method store, about 1.5 ms of every start) and a seal is four plain calls on one key
// schedule (OpenSSL's re-arming looks its parameters up by name, twice per seal). The key schedule
// is computed once, in the constructor, and cleared in the destructor. libnettle comes with
// libcurl's TLS stack, so linking it maps no new library.
// Not thread-safe: one cipher per store, used from the main thread.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nettle/gcm.h>

namespace store {

class ValueCipher {
 public:
  static constexpr std::size_t kKeyBytes = 32;
  using Key = std::array<unsigned char, kKeyBytes>;

  explicit ValueCipher(const Key& key);
  ~ValueCipher();
  ValueCipher(const ValueCipher&) = delete;
  ValueCipher& operator=(const ValueCipher&) = delete;

  // True when text has the sealed form's prefix (whether or not it would open).
  static bool LooksSealed(std::string_view text) { return text.substr(0, kVersion.size()) == kVersion; }

  // False only when no randomness is available for a nonce field; sealed is then unspecified.
  bool Seal(std::string_view plain, std::string_view associated, std::string& sealed);
  // False when the text is malformed or was altered, sealed under another name or with other key
  // material; plain then holds none of the value's text.
  bool Open(std::string_view sealed, std::string_view associated, std::string& plain);

 private:
  bool NextNonce(unsigned char* nonce);

  static constexpr std::string_view kVersion = "v1:";

  static constexpr std::size_t kNonceBytes = 12;
  static constexpr std::size_t kFieldBytes = 8;  // the random part; the rest counts seals
  static constexpr std::size_t kTagBytes = 16;

  gcm_aes256_ctx gcm_{};
  std::vector<unsigned char> scratch_;
  std::array<unsigned char, kFieldBytes> field_{};
  std::uint32_t sealsWithField_ = 0;
  bool haveField_ = false;
  unsigned forkGeneration_ = 0;  // of the process that drew field_
};

}  // namespace store
