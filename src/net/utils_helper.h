#pragma once
// Connectivity helpers for the menus: whether the internet can be reached.
#include <cstddef>
#include <string>

class UtilsHelper {
 public:
  static constexpr std::size_t kReadBlockSize = 80;

  // Blocks for one GET of resource, bounded by timeoutSeconds (connect and total). When the
  // answer's status is 200..298 inclusive, returns the first read block of the body: exactly
  // kReadBlockSize characters, positions the body did not fill being NUL, so even an empty body
  // gives a non-empty result. Anything else (no answer, time-out, another status) gives empty
  // text. Nothing is logged.
  // The body is taken as UTF-8: a leading byte-order mark is dropped, the block counts bytes and
  // ends before a character that would not fit whole. Only the first block is ever read.
  static std::string GetHtmlFromUri(const std::string& resource, double timeoutSeconds);

  // CheckInternetConnection, the waiting routine built on GetHtmlFromUri, belongs here.
};
