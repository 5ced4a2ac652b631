#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Host names and IPv4 addresses of this computer and of others, through the
// C library's resolver and the interface list. Failures give empty results.

// An IPv4 address and port, both in host byte order.
struct PlatformIPv4Endpoint {
    uint32_t address = 0;
    uint16_t port = 0;
};

// "a.b.c.d" of an address in host byte order.
std::string FormatIPv4Address(uint32_t address);

// This computer's host name; empty on failure.
std::string PlatformGetHostName();

// The first IPv4 address of a name look-up (a dotted quad resolves to
// itself); false when the look-up fails.
bool PlatformResolveIPv4(const std::string& host, uint32_t* address);

// The IPv4 addresses of this computer's interfaces, loopback included;
// false when the list cannot be read.
bool PlatformListInterfaceAddresses(std::vector<uint32_t>* addresses);
