#include "platform/store/value_cipher.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <pthread.h>

#include <atomic>
#include <climits>
#include <cstring>
#include <stdexcept>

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
constexpr std::size_t kTagBytes = 16;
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

EVP_CIPHER_CTX* MakeContext(const ValueCipher::Key& key, bool encrypt) {
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  int ok = ctx != nullptr &&
           EVP_CipherInit_ex(ctx, EVP_aes_256_gcm(), nullptr, key.data(), nullptr, encrypt ? 1 : 0) == 1;
  if (!ok) {
    EVP_CIPHER_CTX_free(ctx);
    throw std::runtime_error("AES-256-GCM is not available from OpenSSL");
  }
  return ctx;
}

}  // namespace

ValueCipher::ValueCipher(const Key& key)
    : sealer_(MakeContext(key, true)), opener_(MakeContext(key, false)) {
  CurrentForkGeneration();  // registers the fork handler before any nonce is drawn
}

bool ValueCipher::NextNonce(unsigned char* nonce) {
  unsigned generation = CurrentForkGeneration();
  if (generation != forkGeneration_) noncesLeft_ = 0;
  if (noncesLeft_ == 0) {
    if (RAND_bytes(nonces_.data(), static_cast<int>(nonces_.size())) != 1) return false;
    noncesLeft_ = kNoncesPerBatch;
    forkGeneration_ = generation;
  }
  --noncesLeft_;
  unsigned char* next = nonces_.data() + noncesLeft_ * kNonceBytes;
  std::memcpy(nonce, next, kNonceBytes);
  std::memset(next, 0, kNonceBytes);
  return true;
}

ValueCipher::~ValueCipher() {
  EVP_CIPHER_CTX_free(sealer_);
  EVP_CIPHER_CTX_free(opener_);
  if (!scratch_.empty()) OPENSSL_cleanse(scratch_.data(), scratch_.size());
  OPENSSL_cleanse(nonces_.data(), nonces_.size());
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
  if (EVP_EncryptInit_ex(sealer_, nullptr, nullptr, nullptr, nonce) != 1) return false;
  if (EVP_EncryptUpdate(sealer_, nullptr, &len, Bytes(associated), static_cast<int>(associated.size())) != 1)
    return false;
  if (EVP_EncryptUpdate(sealer_, body, &len, Bytes(plain), static_cast<int>(plain.size())) != 1) return false;
  if (EVP_EncryptFinal_ex(sealer_, body + len, &tail) != 1) return false;
  if (EVP_CIPHER_CTX_ctrl(sealer_, EVP_CTRL_GCM_GET_TAG, kTagBytes, tag) != 1) return false;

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
  unsigned char tag[kTagBytes];
  std::memcpy(tag, body + bodySize, kTagBytes);

  plain.resize(bodySize);
  unsigned char* out = reinterpret_cast<unsigned char*>(plain.data());
  int len = 0;
  int tail = 0;
  if (EVP_DecryptInit_ex(opener_, nullptr, nullptr, nullptr, nonce) != 1) return false;
  if (EVP_DecryptUpdate(opener_, nullptr, &len, Bytes(associated), static_cast<int>(associated.size())) != 1)
    return false;
  if (EVP_DecryptUpdate(opener_, out, &len, body, static_cast<int>(bodySize)) != 1) return false;
  if (EVP_CIPHER_CTX_ctrl(opener_, EVP_CTRL_GCM_SET_TAG, kTagBytes, tag) != 1) return false;
  return EVP_DecryptFinal_ex(opener_, out + len, &tail) == 1;
}

}  // namespace store
