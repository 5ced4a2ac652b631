/*
 * Turns host, port and address texts into checked values and back, and tells which addresses
 * belong to this computer. Texts are narrowed first and then scanned, while name lookups and the
 * interface list come from the platform layer. The address checks build on one another: the
 * loopback and interface tests run the canonical test first, because the bare scan accepts more
 * than a clean quad. No state is kept between calls.
 */
#include "transport/network_address.h"

#include <cstdio>
#include <string>
#include <vector>

#include "foundation/text/number_text.h"

namespace {

std::string NarrowHost(const CBrixString& text) {
    CBrixString copy(text);
    return std::string(copy.GetAnsi());
}

// Reads "%ld.%ld.%ld.%ld" (32-bit numbers); false unless all four are read.
bool ScanQuad(const CBrixString& text, int32_t parts[4]) {
    const std::string narrow = NarrowHost(text);
    int a, b, c, d;
    if (std::sscanf(narrow.c_str(), "%d.%d.%d.%d", &a, &b, &c, &d) != 4) {
        return false;
    }
    parts[0] = a;
    parts[1] = b;
    parts[2] = c;
    parts[3] = d;
    return true;
}

// A whole number that fits 32 bits, spaces around it allowed; whether it
// is a usable port is the caller's question.
bool ReadPortText(const std::string& text, int32_t* port) {
    int64_t value = 0;
    if (!ReadWholeNumber(text, INT32_MAX, &value)) {
        return false;
    }
    *port = static_cast<int32_t>(value);
    return true;
}

}  // namespace

bool InitializeWinsock() {
    return true;
}

bool CleanupWinsock() {
    return true;
}

bool IsValidPortNumber(int32_t port) {
    return port >= 2 && port <= 65534;
}

bool ParseHostAndPort(const CBrixString& text, CBrixString* host, int32_t* port) {
    if (text.IsEmpty() || host == nullptr || port == nullptr) {
        return false;
    }
    // Cleared before the search, so a text without a colon leaves an empty host and port 0.
    host->Empty();
    *port = 0;
    const std::string narrow = NarrowHost(text);
    const size_t colon = narrow.find(':');
    if (colon == std::string::npos) {
        return false;
    }
    *host = narrow.substr(0, colon).c_str();
    // The port is stored before its range is checked: "host:1" returns false but leaves 1 in port.
    return ReadPortText(narrow.substr(colon + 1), port) && IsValidPortNumber(*port);
}

bool ReadPortNumber(const CBrixString& text, int32_t* port) {
    // Read into a local first, so that a failure leaves the caller's port as it was.
    int32_t value = 0;
    if (!ReadPortText(NarrowHost(text), &value) || !IsValidPortNumber(value)) {
        return false;
    }
    *port = value;
    return true;
}

CBrixString MakeHostAndPort(const CBrixString& host, int32_t port) {
    CBrixString result;
    CBrixString copy(host);
    result.FormatAnsi("%s:%ld", copy.GetAnsi(), port);
    return result;
}

bool IsUsableIPv4Address(const CBrixString& text) {
    int32_t parts[4];
    if (!ScanQuad(text, parts)) {
        return false;
    }
    if (parts[0] == 127) {
        return false;
    }
    if (parts[0] == 0) {
        return parts[1] != 0 || parts[2] != 0 || parts[3] != 0;
    }
    return true;
}

bool IsCanonicalDottedQuad(const CBrixString& text) {
    int32_t parts[4];
    if (text.IsEmpty() || !ScanQuad(text, parts)) {
        return false;
    }
    CBrixString printed;
    printed.FormatAnsi("%u.%u.%u.%u", static_cast<uint32_t>(parts[0]),
                       static_cast<uint32_t>(parts[1]), static_cast<uint32_t>(parts[2]),
                       static_cast<uint32_t>(parts[3]));
    return printed.CompareNoCase(text) == 0;
}

CBrixString GetLocalHostName() {
    return CBrixString(PlatformGetHostName().c_str());
}

CBrixString GetLocalHostAddress() {
    return ResolveHostAddress(GetLocalHostName());
}

CBrixString ResolveHostAddress(const CBrixString& text) {
    uint32_t address = 0;
    if (text.IsEmpty() || !PlatformResolveIPv4(NarrowHost(text), &address)) {
        return CBrixString();
    }
    return CBrixString(FormatIPv4Address(address).c_str());
}

bool ResolveSocketAddress(const CBrixString& text, int32_t port, PlatformIPv4Endpoint* address) {
    uint32_t resolved = 0;
    if (address == nullptr || !PlatformResolveIPv4(NarrowHost(text), &resolved)) {
        return false;
    }
    address->address = resolved;
    address->port = static_cast<uint16_t>(port);
    return true;
}

bool IsLoopbackAddress(const CBrixString& text) {
    int32_t parts[4] = {};
    return IsCanonicalDottedQuad(text) && ScanQuad(text, parts) && parts[0] == 127;
}

bool IsLocalInterfaceAddress(const CBrixString& text) {
    if (text.IsEmpty()) {
        return false;
    }
    if (!IsCanonicalDottedQuad(text)) {
        // Any other text counts as a host name and is compared without regard to case; it is not
        // resolved.
        return text.CompareNoCase(GetLocalHostName()) == 0;
    }
    int32_t parts[4] = {};
    // The result needs no check, as the canonical test above has already scanned this text.
    ScanQuad(text, parts);
    // Loopback is one of this computer's addresses too.
    if (!IsUsableIPv4Address(text) && parts[0] != 127) {
        return false;
    }
    std::vector<uint32_t> addresses;
    if (!PlatformListInterfaceAddresses(&addresses)) {
        return false;
    }
    const std::string wanted = NarrowHost(text);
    for (uint32_t address : addresses) {
        // Comparing texts works because wanted is known to be in canonical form by now.
        if (FormatIPv4Address(address) == wanted) {
            return true;
        }
    }
    return false;
}
