#include "platform/store/value_cipher.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>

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

TEST(ValueCipher, EverySealUsesANewNonceAcrossSealsAndForks) {
  ValueCipher cipher(TestKey(3));
  std::set<std::string> nonces;  // base64 of the first 12 bytes is the first 16 characters
  for (int i = 0; i < 200; ++i) nonces.insert(Sealed(cipher, "1", "Currency").substr(3, 16));
  EXPECT_EQ(nonces.size(), 200u);

  // Parent and child continue from the same drawn field and count; they must still not repeat each other.
  int pipeFds[2];
  ASSERT_EQ(::pipe(pipeFds), 0);
  pid_t child = ::fork();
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
