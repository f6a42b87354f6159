#pragma once
// Seals one stored value with AES-256-GCM (OpenSSL): a fresh 96-bit nonce from the OS-seeded random
// generator for every seal, the key name as associated data (a value copied under another key does
// not open), a 128-bit tag (an altered value does not open).
//
// Sealed form, plain text so it can live in a string column: "v1:" + base64(nonce | ciphertext | tag).
// Nonces are drawn from the generator 64 at a time (one call costs about as much as the whole rest of
// a write) and each is used once. A forked child discards the batch it inherited (a pthread_atfork
// counter) and draws its own, so parent and child never share a nonce. Being random rather than
// counted, nonces stay safe across processes and runs that share the key file, up to the usual
// 2^32 seals per key for random 96-bit nonces, far beyond what a player's preferences reach.
// Not thread-safe: one cipher per store, used from the main thread.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

typedef struct evp_cipher_ctx_st EVP_CIPHER_CTX;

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

  // False only when OpenSSL fails (no randomness available); sealed is then unspecified.
  bool Seal(std::string_view plain, std::string_view associated, std::string& sealed);
  // False when the text is malformed or was altered, sealed under another name or with other key
  // material; plain is then unspecified.
  bool Open(std::string_view sealed, std::string_view associated, std::string& plain);

 private:
  bool NextNonce(unsigned char* nonce);

  static constexpr std::string_view kVersion = "v1:";

  static constexpr std::size_t kNonceBytes = 12;
  static constexpr std::size_t kNoncesPerBatch = 64;

  EVP_CIPHER_CTX* sealer_ = nullptr;
  EVP_CIPHER_CTX* opener_ = nullptr;
  std::vector<unsigned char> scratch_;
  std::array<unsigned char, kNonceBytes * kNoncesPerBatch> nonces_{};
  std::size_t noncesLeft_ = 0;
  unsigned forkGeneration_ = 0;  // of the process that drew nonces_
};

}  // namespace store
