/*
 * Seal lays out nonce, ciphertext and tag in scratch_, then base64-encodes them behind the version
 * prefix; Open undoes those steps and checks the tag. Both reuse the key schedule in gcm_, set up
 * once by the constructor, and give it a fresh or stored nonce at the start of each message.
 * NextNonce supplies the fresh ones from a random field and a counter, and compares fork
 * generations to notice that it now runs in a child process.
 */
#include "platform/store/value_cipher.h"

#include <nettle/memops.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <pthread.h>

#include <atomic>
#include <climits>
#include <cstring>

#include "platform/store/os_random.h"

namespace store {
namespace {

// Counts forks in this process's line: a child sees a value its parent never had.
std::atomic<unsigned> forkGeneration{0};

unsigned CurrentForkGeneration() {
  // A function-local static is initialised once, so one handler serves every cipher. It is the
  // child handler (third argument), so the parent's count stays put.
  static const bool registered = [] {
    ::pthread_atfork(nullptr, nullptr, [] { forkGeneration.fetch_add(1, std::memory_order_relaxed); });
    return true;
  }();
  (void)registered;
  return forkGeneration.load(std::memory_order_relaxed);
}
// Far above any preference value; keeps every length inside the base64 coder's int arguments.
constexpr std::size_t kMaxPlainBytes = INT_MAX / 4;

const unsigned char* Bytes(std::string_view s) {
  return reinterpret_cast<const unsigned char*>(s.data());
}

// Stricter than EVP_DecodeBlock, which skips surrounding white space. "QUI=" passes; "QU=I" and
// "Q===" do not.
bool IsBase64Text(std::string_view text) {
  if (text.empty() || text.size() % 4 != 0) return false;
  std::size_t padding = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    bool alphabet = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                    c == '+' || c == '/';
    if (c == '=') {
      ++padding;
    } else if (!alphabet || padding != 0) {
      return false;
    }
  }
  return padding <= 2;
}

}  // namespace

ValueCipher::ValueCipher(const Key& key) {
  gcm_aes256_set_key(&gcm_, key.data());
  CurrentForkGeneration();  // registers the fork handler before any nonce is drawn
}

bool ValueCipher::NextNonce(unsigned char* nonce) {
  const unsigned generation = CurrentForkGeneration();
  if (!haveField_ || generation != forkGeneration_ || sealsWithField_ == UINT32_MAX) {
    // On failure the bookkeeping stays as it was, so the next call meets the same condition and
    // draws again.
    if (!FillFromOsRandom(field_.data(), field_.size())) return false;
    haveField_ = true;
    sealsWithField_ = 0;
    forkGeneration_ = generation;
  }
  // Incremented before use, so one field serves counts 1 to UINT32_MAX. The count is written high
  // byte first: 258 gives 0, 0, 1, 2.
  const std::uint32_t count = ++sealsWithField_;
  std::memcpy(nonce, field_.data(), kFieldBytes);
  for (std::size_t i = 0; i < kNonceBytes - kFieldBytes; ++i)
    nonce[kFieldBytes + i] = static_cast<unsigned char>(count >> (8 * (kNonceBytes - kFieldBytes - 1 - i)));
  return true;
}

ValueCipher::~ValueCipher() {
  // A plain memset could be optimised away here, as the memory is not read again.
  OPENSSL_cleanse(&gcm_, sizeof gcm_);  // the key schedule and the hash key
  if (!scratch_.empty()) OPENSSL_cleanse(scratch_.data(), scratch_.size());
  OPENSSL_cleanse(field_.data(), field_.size());
}

bool ValueCipher::Seal(std::string_view plain, std::string_view associated, std::string& sealed) {
  if (plain.size() > kMaxPlainBytes || associated.size() > kMaxPlainBytes) return false;
  // Five plain bytes give 12 + 5 + 16 = 33 raw bytes, 44 base64 characters and 47 with the prefix.
  const std::size_t rawSize = kNonceBytes + plain.size() + kTagBytes;
  scratch_.resize(rawSize);
  unsigned char* nonce = scratch_.data();
  unsigned char* body = nonce + kNonceBytes;
  unsigned char* tag = body + plain.size();

  if (!NextNonce(nonce)) return false;
  gcm_aes256_set_iv(&gcm_, kNonceBytes, nonce);
  // GCM takes the associated data before any text; Open must feed it in the same order or the tag
  // won't match.
  gcm_aes256_update(&gcm_, associated.size(), Bytes(associated));
  gcm_aes256_encrypt(&gcm_, plain.size(), body, Bytes(plain));
  gcm_aes256_digest(&gcm_, kTagBytes, tag);

  const std::size_t encoded = 4 * ((rawSize + 2) / 3);
  sealed.resize(kVersion.size() + encoded + 1);  // EVP_EncodeBlock writes a terminating NUL
  std::memcpy(sealed.data(), kVersion.data(), kVersion.size());
  int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(sealed.data() + kVersion.size()),
                                scratch_.data(), static_cast<int>(rawSize));
  sealed.resize(kVersion.size() + static_cast<std::size_t>(written));
  return true;
}

bool ValueCipher::Open(std::string_view sealed, std::string_view associated, std::string& plain) {
  if (!LooksSealed(sealed)) return false;
  std::string_view text = sealed.substr(kVersion.size());
  if (!IsBase64Text(text) || text.size() > kMaxPlainBytes || associated.size() > kMaxPlainBytes)
    return false;
  std::size_t padding = 0;
  while (padding < text.size() && text[text.size() - 1 - padding] == '=') ++padding;
  scratch_.resize(text.size() / 4 * 3);
  int decoded = EVP_DecodeBlock(scratch_.data(), Bytes(text), static_cast<int>(text.size()));
  if (decoded < 0) return false;
  // EVP_DecodeBlock counts padding as decoded zero bytes: 48 characters ending in "==" return 36,
  // of which 34 are real.
  const std::size_t rawSize = static_cast<std::size_t>(decoded) - padding;
  // Exactly 28 bytes is valid: a sealed empty string.
  if (rawSize < static_cast<std::size_t>(kNonceBytes + kTagBytes)) return false;

  const unsigned char* nonce = scratch_.data();
  const unsigned char* body = nonce + kNonceBytes;
  const std::size_t bodySize = rawSize - kNonceBytes - kTagBytes;
  std::array<unsigned char, kTagBytes> expected;

  plain.resize(bodySize);
  unsigned char* out = reinterpret_cast<unsigned char*>(plain.data());
  gcm_aes256_set_iv(&gcm_, kNonceBytes, nonce);
  gcm_aes256_update(&gcm_, associated.size(), Bytes(associated));
  gcm_aes256_decrypt(&gcm_, bodySize, out, body);
  gcm_aes256_digest(&gcm_, kTagBytes, expected.data());
  // Takes the same time wherever the tags differ, unlike memcmp.
  if (nettle_memeql_sec(expected.data(), body + bodySize, kTagBytes)) return true;
  // Text that failed its tag is not the sealed value: none of it is handed out.
  OPENSSL_cleanse(plain.data(), plain.size());
  plain.clear();
  return false;
}

}  // namespace store
