#pragma once

#include <string>

// Host names and IPv4 reachability over the system's resolver and ICMP.

namespace platform {

// The first IPv4 address of the host as dotted text; a dotted address comes
// back as it is. Empty when the text is empty or does not resolve.
std::string ResolveIPv4Address(const std::string& host);

// Sends one ICMP echo with the payload "Test" and the don't-fragment flag to
// a dotted IPv4 address; true when a reply arrives within timeout_ms. Uses
// an unprivileged ICMP socket where the system allows one, a raw socket
// otherwise; false when neither can be opened.
bool PingIPv4Address(const std::string& dotted, int timeout_ms);

}  // namespace platform
