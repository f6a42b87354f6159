#include "platform/store/value_cipher.h"

#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/params.h>

#include <pthread.h>

#include <atomic>
#include <climits>
#include <cstring>
#include <stdexcept>

#include "platform/store/os_random.h"

namespace store {
namespace {

// Counts forks in this process's line: a child sees a value its parent never had.
std::atomic<unsigned> forkGeneration{0};

unsigned CurrentForkGeneration() {
  static const bool registered = [] {
    ::pthread_atfork(nullptr, nullptr, [] { forkGeneration.fetch_add(1, std::memory_order_relaxed); });
    return true;
  }();
  (void)registered;
  return forkGeneration.load(std::memory_order_relaxed);
}
// Far above any preference value; keeps every length inside OpenSSL's int arguments.
constexpr std::size_t kMaxPlainBytes = INT_MAX / 4;

const unsigned char* Bytes(std::string_view s) {
  return reinterpret_cast<const unsigned char*>(s.data());
}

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

[[noreturn]] void Unavailable() { throw std::runtime_error("AES-256-GCM is not available from OpenSSL"); }

}  // namespace

ValueCipher::ValueCipher(const Key& key) {
  // Before any other OpenSSL call of the process: the config file would be read at the first one.
  // No clean-up at exit either: it frees every table OpenSSL built, which the exit does anyway.
  static const bool initialised =
      OPENSSL_init_crypto(OPENSSL_INIT_NO_LOAD_CONFIG | OPENSSL_INIT_NO_ATEXIT, nullptr) == 1;
  if (!initialised) Unavailable();
  cipher_ = EVP_CIPHER_fetch(nullptr, "AES-256-GCM", nullptr);
  ctx_ = EVP_CIPHER_CTX_new();
  tagParam_ = new OSSL_PARAM[2]{OSSL_PARAM_construct_octet_string(OSSL_CIPHER_PARAM_AEAD_TAG, tag_.data(), kTagBytes),
                                OSSL_PARAM_construct_end()};
  if (cipher_ == nullptr || ctx_ == nullptr || EVP_CipherInit_ex2(ctx_, cipher_, key.data(), nullptr, 1, nullptr) != 1) {
    EVP_CIPHER_CTX_free(ctx_);
    EVP_CIPHER_free(cipher_);
    delete[] tagParam_;
    Unavailable();
  }
  CurrentForkGeneration();  // registers the fork handler before any nonce is drawn
}

bool ValueCipher::NextNonce(unsigned char* nonce) {
  const unsigned generation = CurrentForkGeneration();
  if (!haveField_ || generation != forkGeneration_ || sealsWithField_ == UINT32_MAX) {
    if (!FillFromOsRandom(field_.data(), field_.size())) return false;
    haveField_ = true;
    sealsWithField_ = 0;
    forkGeneration_ = generation;
  }
  const std::uint32_t count = ++sealsWithField_;
  std::memcpy(nonce, field_.data(), kFieldBytes);
  for (std::size_t i = 0; i < kNonceBytes - kFieldBytes; ++i)
    nonce[kFieldBytes + i] = static_cast<unsigned char>(count >> (8 * (kNonceBytes - kFieldBytes - 1 - i)));
  return true;
}

ValueCipher::~ValueCipher() {
  EVP_CIPHER_CTX_free(ctx_);  // cleanses the key schedule
  EVP_CIPHER_free(cipher_);
  delete[] tagParam_;
  OPENSSL_cleanse(tag_.data(), tag_.size());
  if (!scratch_.empty()) OPENSSL_cleanse(scratch_.data(), scratch_.size());
  OPENSSL_cleanse(field_.data(), field_.size());
}

bool ValueCipher::Seal(std::string_view plain, std::string_view associated, std::string& sealed) {
  if (plain.size() > kMaxPlainBytes || associated.size() > kMaxPlainBytes) return false;
  const std::size_t rawSize = kNonceBytes + plain.size() + kTagBytes;
  scratch_.resize(rawSize);
  unsigned char* nonce = scratch_.data();
  unsigned char* body = nonce + kNonceBytes;
  unsigned char* tag = body + plain.size();

  int len = 0;
  int tail = 0;
  if (!NextNonce(nonce)) return false;
  if (EVP_CipherInit_ex2(ctx_, nullptr, nullptr, nonce, 1, nullptr) != 1) return false;
  if (EVP_CipherUpdate(ctx_, nullptr, &len, Bytes(associated), static_cast<int>(associated.size())) != 1)
    return false;
  if (EVP_CipherUpdate(ctx_, body, &len, Bytes(plain), static_cast<int>(plain.size())) != 1) return false;
  if (EVP_CipherFinal_ex(ctx_, body + len, &tail) != 1) return false;
  if (EVP_CIPHER_CTX_get_params(ctx_, tagParam_) != 1) return false;
  std::memcpy(tag, tag_.data(), kTagBytes);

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
  const std::size_t rawSize = static_cast<std::size_t>(decoded) - padding;
  if (rawSize < static_cast<std::size_t>(kNonceBytes + kTagBytes)) return false;

  const unsigned char* nonce = scratch_.data();
  const unsigned char* body = nonce + kNonceBytes;
  const std::size_t bodySize = rawSize - kNonceBytes - kTagBytes;
  std::memcpy(tag_.data(), body + bodySize, kTagBytes);

  plain.resize(bodySize);
  unsigned char* out = reinterpret_cast<unsigned char*>(plain.data());
  int len = 0;
  int tail = 0;
  if (EVP_CipherInit_ex2(ctx_, nullptr, nullptr, nonce, 0, nullptr) != 1) return false;
  if (EVP_CipherUpdate(ctx_, nullptr, &len, Bytes(associated), static_cast<int>(associated.size())) != 1)
    return false;
  if (EVP_CipherUpdate(ctx_, out, &len, body, static_cast<int>(bodySize)) != 1) return false;
  if (EVP_CIPHER_CTX_set_params(ctx_, tagParam_) != 1) return false;
  return EVP_CipherFinal_ex(ctx_, out + len, &tail) == 1;
}

}  // namespace store
