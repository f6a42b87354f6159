#include "platform/store/value_cipher.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <optional>
#include <set>

#include "support/fork_alone.h"

namespace {

using store::ValueCipher;

ValueCipher::Key TestKey(unsigned char fill) {
  ValueCipher::Key key;
  key.fill(fill);
  return key;
}

std::string Sealed(ValueCipher& cipher, std::string_view plain, std::string_view name) {
  std::string sealed;
  EXPECT_TRUE(cipher.Seal(plain, name, sealed));
  return sealed;
}

TEST(ValueCipher, OpensOnlyWithTheSameKeyNameAndKeyMaterial) {
  ValueCipher cipher(TestKey(1));
  ValueCipher other(TestKey(2));
  std::string plain;
  const std::string sealed = Sealed(cipher, "48250", "Currency");
  EXPECT_TRUE(cipher.Open(sealed, "Currency", plain));
  EXPECT_EQ(plain, "48250");
  EXPECT_FALSE(cipher.Open(sealed, "currency", plain));
  EXPECT_FALSE(other.Open(sealed, "Currency", plain));
  for (const std::string& bad : std::vector<std::string>{"", "v1:", "v1:====", "v1:AAAA", "v2:" + sealed.substr(3), sealed + "A",
                                sealed.substr(0, sealed.size() - 4), "v1:" + std::string(40, '*')}) {
    EXPECT_FALSE(cipher.Open(bad, "Currency", plain)) << bad;
  }
  EXPECT_TRUE(cipher.Open(Sealed(cipher, "", "Empty"), "Empty", plain));
  EXPECT_EQ(plain, "");
}

// Stores written by earlier builds keep opening: "48250" sealed under "Currency" with key bytes
// 0x01 and the nonce a0 a1 … ab, as those builds wrote it.
TEST(ValueCipher, OpensTheSealedFormEarlierBuildsWrote) {
  ValueCipher cipher(TestKey(1));
  std::string plain;
  ASSERT_TRUE(cipher.Open("v1:oKGio6Slpqeoqaqr7JEQ5azR+eWm5OqZADFnEcNdfJpR", "Currency", plain));
  EXPECT_EQ(plain, "48250");
  // Sealing and opening alternate on one prepared context.
  const std::string sealed = Sealed(cipher, "7", "Bloom");
  EXPECT_TRUE(cipher.Open(sealed, "Bloom", plain));
  EXPECT_EQ(plain, "7");
  EXPECT_FALSE(cipher.Open("v1:oKGio6Slpqeoqaqr7JEQ5azR+eWm5OqZADFnEcNdfJpS", "Currency", plain));
  EXPECT_TRUE(cipher.Open("v1:oKGio6Slpqeoqaqr7JEQ5azR+eWm5OqZADFnEcNdfJpR", "Currency", plain));
  EXPECT_EQ(plain, "48250");
}

// Opens the sealed form with OpenSSL's AES-256-GCM, which sealed every value of earlier builds: a
// value sealed now opens there exactly as one sealed there opens here (below), both ways.
std::optional<std::string> OpenWithOpenSsl(const ValueCipher::Key& key, const std::string& sealed, const std::string& name) {
  if (sealed.rfind("v1:", 0) != 0) return std::nullopt;
  const std::string text = sealed.substr(3);
  std::string raw(text.size() / 4 * 3, '\0');
  auto* out = reinterpret_cast<unsigned char*>(raw.data());
  const int decoded = EVP_DecodeBlock(out, reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
  if (decoded < 28) return std::nullopt;
  raw.resize(static_cast<std::size_t>(decoded) - (text.size() - text.find_last_not_of('=') - 1));
  const std::size_t bodySize = raw.size() - 12 - 16;
  std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
  std::string plain(bodySize, '\0');
  int len = 0;
  bool ok = EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key.data(), out) == 1 &&
            EVP_DecryptUpdate(ctx.get(), nullptr, &len, reinterpret_cast<const unsigned char*>(name.data()),
                              static_cast<int>(name.size())) == 1 &&
            EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()), &len, out + 12,
                              static_cast<int>(bodySize)) == 1 &&
            EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, 16, out + 12 + bodySize) == 1 &&
            EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()) + len, &len) == 1;
  if (!ok) return std::nullopt;
  return plain;
}

TEST(ValueCipher, SealsTheFormOpenSslOpens) {
  const ValueCipher::Key key = TestKey(7);
  ValueCipher cipher(key);
  // Lengths around the 16-byte block: none, one short, exactly one, more than one.
  for (const std::string& plain : {std::string(), std::string("48250"), std::string(16, 'q'),
                                   std::string("a value of forty-one bytes, \xc3\xa9 included")}) {
    const std::string sealed = Sealed(cipher, plain, "Car0SpeedLevel");
    EXPECT_EQ(OpenWithOpenSsl(key, sealed, "Car0SpeedLevel"), plain) << sealed;
    EXPECT_EQ(OpenWithOpenSsl(key, sealed, "Car1SpeedLevel"), std::nullopt) << "the name is bound";
  }
}

// A value whose tag does not match hands out none of its text.
TEST(ValueCipher, AFailedOpenLeavesNoText) {
  ValueCipher cipher(TestKey(1));
  std::string plain = "left over";
  EXPECT_FALSE(cipher.Open("v1:oKGio6Slpqeoqaqr7JEQ5azR+eWm5OqZADFnEcNdfJpS", "Currency", plain));
  EXPECT_EQ(plain, "");
}

TEST(ValueCipher, EverySealUsesANewNonceAcrossSealsAndForks) {
  ValueCipher cipher(TestKey(3));
  std::set<std::string> nonces;  // base64 of the first 12 bytes is the first 16 characters
  for (int i = 0; i < 200; ++i) nonces.insert(Sealed(cipher, "1", "Currency").substr(3, 16));
  EXPECT_EQ(nonces.size(), 200u);

  // Parent and child continue from the same drawn field and count; they must still not repeat each other.
  int pipeFds[2];
  ASSERT_EQ(::pipe(pipeFds), 0);
  pid_t child = test_support::ForkAlone();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::string nonce = Sealed(cipher, "1", "Currency").substr(3, 16);
    ssize_t written = ::write(pipeFds[1], nonce.data(), nonce.size());
    ::_exit(written == 16 ? 0 : 1);
  }
  std::string parentNonce = Sealed(cipher, "1", "Currency").substr(3, 16);
  char childNonce[16];
  ASSERT_EQ(::read(pipeFds[0], childNonce, sizeof childNonce), 16);
  int status = 0;
  ::waitpid(child, &status, 0);
  ::close(pipeFds[0]);
  ::close(pipeFds[1]);
  EXPECT_NE(std::string(childNonce, 16), parentNonce);
}

}  // namespace
