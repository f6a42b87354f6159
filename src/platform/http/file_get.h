#pragma once
// The file:// half of http::Get (see http_client.h), read here rather than by libcurl: a local
// read needs none of libcurl's global set-up, which initialises its TLS library (OpenSSL reads its
// configuration file, about a millisecond) before the first transfer of a run, and the game's
// remote configuration is a local file unless a setting names a server.
//
// The address is read as libcurl reads it (its URL parser): no host or "localhost", the path
// percent-decoded. The whole file (or its first maxBodyBytes) is the body with status 200; a file
// that cannot be opened or read, or is not a regular file, is a transport failure naming the path
// and the cause, logged at debug level. A raised cancel flag fails the read with "cancelled" before the next chunk.
#include "platform/http/http_client.h"

namespace http {

Response GetFile(const Request& request);

}  // namespace http
