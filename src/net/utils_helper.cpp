#include "net/utils_helper.h"

#include <string_view>

#include "net/web_get.h"
#include "platform/engine/engine.h"
#include "platform/engine/task.h"
#include "platform/engine/log.h"
#include "platform/http/http_client.h"

namespace {

constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

bool IsContinuationByte(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Length of the UTF-8 sequence a lead byte opens; 1 for anything that is not a lead byte.
std::size_t SequenceLength(unsigned char lead) {
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 1;
}

// The longest prefix of at most limit bytes that does not end inside a UTF-8 sequence.
std::string_view WholeCharacters(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) return text;
  std::size_t end = limit;
  std::size_t back = 0;
  while (end > 0 && back < 3 && IsContinuationByte(static_cast<unsigned char>(text[end]))) {
    --end;
    ++back;
  }
  // text[end] now starts the character that straddles the limit, unless the bytes are not UTF-8.
  if (end < limit && end + SequenceLength(static_cast<unsigned char>(text[end])) > limit) {
    return text.substr(0, end);
  }
  return text.substr(0, limit);
}

}  // namespace

std::string UtilsHelper::GetHtmlFromUri(const std::string& resource, double timeoutSeconds) {
  // Enough for a byte-order mark, the block, and the start of the next character.
  const http::Response response =
      http::Get(net_detail::WebGet(resource, timeoutSeconds, kUtf8ByteOrderMark.size() + kReadBlockSize + 1));
  if (!response.transportOk || response.status < 200 || response.status > 298) {
    if (response.transportOk) engine::Log::Debug("HTTP GET " + resource + " answered status " + std::to_string(response.status));
    return {};
  }

  std::string_view body = response.body;
  if (body.starts_with(kUtf8ByteOrderMark)) body.remove_prefix(kUtf8ByteOrderMark.size());
  std::string block(WholeCharacters(body, kReadBlockSize));
  block.resize(kReadBlockSize, '\0');
  return block;
}

engine::Routine UtilsHelper::CheckInternetConnection(std::function<void(bool)> action) {
  co_await engine::WaitSeconds{0.5f};

  engine::Engine& e = engine::Engine::Current();
  const std::string address = e.settings().GetString("websiteUrl");
  const double timeoutSeconds = net_detail::HttpTimeoutSeconds(e.settings());
  // The task's state is shared with the pool thread; the routine frame may be destroyed while the
  // fetch is still running, and nothing of the frame is captured by the work.
  const engine::Task<std::string> fetch =
      engine::RunOnPool(e.tasks(), [address, timeoutSeconds] { return GetHtmlFromUri(address, timeoutSeconds); });
  auto fetched = [fetch] { return fetch.IsCompleted(); };
  co_await engine::WaitUntil{fetched};

  const std::string HtmlText = fetch.Result().value_or(std::string());
  action(!HtmlText.empty());
}
