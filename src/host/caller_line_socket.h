// Inside the caller line: the TCP connection of a "connect:HOST:PORT" entry.
#pragma once

#include <string>
#include <string_view>

namespace kesl::host {

// Splits "HOST:PORT" or "[IPv6]:PORT"; the port is a decimal number 1-65535.
// False when the text is not of that form.
bool SplitHostPort(std::string_view text, std::string* host, std::string* port);

// Connects to host:port (a name or a numeric address), waiting at most
// timeoutMs. Returns a blocking, close-on-exec stream socket with TCP_NODELAY
// and keep-alive, or -1 with a line_error code and a reason.
int ConnectTcp(const std::string& host, const std::string& port, int timeoutMs, int* code, std::string* reason);

}  // namespace kesl::host
