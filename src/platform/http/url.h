#pragma once
// Addresses as the HTTP client (libcurl) reads them.
#include <filesystem>
#include <optional>
#include <string>

namespace http {

struct UrlParts {
  std::string scheme;  // lower case: "https", "http", "file"
  std::string host;    // lower case, as libcurl normalises it ("127.0.0.1", "[::1]"); empty for file:///path
};

// nullopt when libcurl cannot read url as an http, https or file address.
std::optional<UrlParts> ParseUrl(const std::string& url);

// "localhost", an IPv4 address in 127.0.0.0/8, or "[::1]".
bool IsLoopbackHost(const std::string& host);

// The file:// address of an absolute path, every byte outside [A-Za-z0-9-._~/] percent-encoded
// (libcurl refuses a space, and reads '#', '?' and '%' as parts of the address).
std::string FileUrl(const std::filesystem::path& absolutePath);

}  // namespace http
