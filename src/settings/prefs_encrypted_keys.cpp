/*
 * Builds hashed preference key names with OpenSSL's MD5. Md5Sum does the work, and the per-car
 * functions differ only in the suffix they append to nameExt before calling it. The same input
 * gives the same name each time, so a value can be found again; changing a suffix would change the
 * names built from it.
 */
#include "settings/prefs_encrypted_keys.h"

#include <openssl/evp.h>

#include <stdexcept>

std::string PrefsEncryptedKeys::Md5Sum(const std::string& strToEncrypt) {
  // Sized for OpenSSL's largest digest; the call sets size to the bytes actually written.
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  // A failed digest throws, so no caller receives an unfilled name.
  if (EVP_Digest(strToEncrypt.data(), strToEncrypt.size(), digest, &size, EVP_md5(), nullptr) != 1) {
    throw std::runtime_error("MD5 is not available from OpenSSL");
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex(32, '0');
  // MD5 digests are 16 bytes; the left padding to 32 digits only matters for a shorter digest.
  std::size_t start = hex.size() - 2 * size;
  // Two digits a byte, high half first: 0x3f becomes "3" then "f".
  for (unsigned int i = 0; i < size; ++i) {
    hex[start + 2 * i] = kHex[digest[i] >> 4];
    hex[start + 2 * i + 1] = kHex[digest[i] & 0x0f];
  }
  return hex;
}

std::string PrefsEncryptedKeys::GetEncryptedKey(const std::string& key) { return Md5Sum(key); }

std::string PrefsEncryptedKeys::GetSirenEncryptedKey(const std::string& nameExt) {
  return Md5Sum(nameExt + _SIREN);
}

std::string PrefsEncryptedKeys::GetSirenAttachedEncryptedKey(const std::string& nameExt) {
  return Md5Sum(nameExt + _SIREN_ATTACHED);
}

std::string PrefsEncryptedKeys::GetHeadlightsColorEncryptedKey(const std::string& nameExt) {
  return Md5Sum(nameExt + _HEADLIGHTS_COLOR);
}

// The suffix reads "_WheelsSmokeColor", with an s this function's name lacks; hashing a spelling
// taken from the name would give another key.
std::string PrefsEncryptedKeys::GetWheelSmokeColorEncryptedKey(const std::string& nameExt) {
  return Md5Sum(nameExt + _WHEEL_SMOKE_COLOR);
}

std::string PrefsEncryptedKeys::GetNOSEncryptedKey(const std::string& nameExt) {
  return Md5Sum(nameExt + _NOS);
}

// For "Car1" the hashed text is "Car1_ABS"; the underscore belongs to the suffix.
std::string PrefsEncryptedKeys::GetABSEncryptedKey(const std::string& nameExt) {
  return Md5Sum(nameExt + _ABS);
}

std::string PrefsEncryptedKeys::GetTurboEncryptedKey(const std::string& nameExt) {
  return Md5Sum(nameExt + _TURBO);
}

std::string PrefsEncryptedKeys::GetESPEncryptedKey(const std::string& nameExt) {
  return Md5Sum(nameExt + _ESP);
}

std::string PrefsEncryptedKeys::GetTCSEncryptedKey(const std::string& nameExt) {
  return Md5Sum(nameExt + _TCS);
}

std::string PrefsEncryptedKeys::GetSHEncryptedKey(const std::string& nameExt) {
  return Md5Sum(nameExt + _SH);
}

// This suffix and those of the functions below have no leading underscore: "Car1" is hashed as
// "Car1ExhaustFlame".
std::string PrefsEncryptedKeys::GetExhaustFlameEncryptedKey(const std::string& nameExt) {
  return Md5Sum(nameExt + _EXHAUST_FLAME);
}

std::string PrefsEncryptedKeys::GetSteeringSensitivityEncryptedKey(const std::string& nameExt) {
  return Md5Sum(nameExt + _STEERING_SENSITIVITY);
}

std::string PrefsEncryptedKeys::GetRevLimiterEncryptedKey(const std::string& nameExt) {
  return Md5Sum(nameExt + _REV_LIMITER);
}

std::string PrefsEncryptedKeys::GetClutchMarginEncryptedKey(const std::string& nameExt) {
  return Md5Sum(nameExt + _CLUTCH_MARGIN);
}
