#pragma once
// Connectivity helpers for the menus: whether the internet can be reached.
#include <cstddef>
#include <functional>
#include <string>

#include "platform/engine/routine.h"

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

  // A waiting routine for the caller to start on one of its components: waits 0.5 s of game time,
  // then fetches the website's page (setting "websiteUrl", time-out "httpTimeoutSeconds") on the
  // engine's task pool while the routine waits, and calls action(true) when GetHtmlFromUri gave any
  // text, action(false) when it gave none. action runs once, on the main thread, unless the routine
  // is stopped first (its component disabled or destroyed): then it never runs. The pool work owns
  // everything it touches, so stopping the routine mid-fetch is safe.
  static engine::Routine CheckInternetConnection(std::function<void(bool)> action);
};
