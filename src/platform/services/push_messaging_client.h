#pragma once
// The push-messaging client as the game sees it, shaped like a hosted push SDK: one event for
// each new registration token and one for each incoming message. Handlers run synchronously on
// the thread that raises the event (see the implementation for which one that is); the sender
// argument is the client itself.
#include <map>
#include <string>

#include "platform/engine/event.h"

namespace services {

struct PushMessage {
  std::string From;
  std::string MessageId;
  std::string MessageType;
  std::string RawData;
  std::map<std::string, std::string> Data;
};

struct TokenReceivedEventArgs {
  std::string Token;
};

struct MessageReceivedEventArgs {
  PushMessage Message;
};

class PushMessagingClient {
 protected:
  // Raised by the implementation; the game sees the sinks below.
  engine::Event<const void*, const TokenReceivedEventArgs&> tokenReceived_;
  engine::Event<const void*, const MessageReceivedEventArgs&> messageReceived_;

 public:
  virtual ~PushMessagingClient() = default;

  engine::EventSink<const void*, const TokenReceivedEventArgs&> TokenReceived{tokenReceived_};
  engine::EventSink<const void*, const MessageReceivedEventArgs&> MessageReceived{messageReceived_};
};

}  // namespace services
