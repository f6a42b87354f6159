/* The start-up floor: a process that loads what any Nightlane start must load (the store's SQLite,
 * the cipher's libcrypto, the HTTP client's libcurl, each with what it needs) and does nothing
 * else. bench_startup reports nightlane's start as a ratio to this program's, measured in the same
 * run. Each library is used once so that the linker keeps it (-Wl,--as-needed). */
#include <curl/curl.h>
#include <openssl/crypto.h>
#include <sqlite3.h>

int main(void) {
  return sqlite3_libversion_number() > 0 && OpenSSL_version_num() > 0 && curl_version() != 0 ? 0 : 1;
}
