#pragma once

#include <string>

// Reachability of another computer by ICMP echo.

namespace platform {

// Sends one ICMP echo with the payload "Test" and the don't-fragment flag to
// a dotted IPv4 address; true when a reply arrives within timeout_ms. Uses
// an unprivileged ICMP socket where the system allows one, a raw socket
// otherwise; false when neither can be opened.
bool PingIPv4Address(const std::string& dotted, int timeout_ms);

}  // namespace platform
