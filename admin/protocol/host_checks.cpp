/*
 * Checks host names and e-mail addresses by resolving them, and pings hosts. The e-mail check cuts
 * out the domain and puts it through the same test as a bare host name, while the ping resolves
 * the host first and sends its echo to the resulting address. Empty input fails before anything is
 * resolved or sent.
 */
#include "admin/protocol/host_checks.h"

#include <string>

#include "platform/icmp_echo.h"

namespace {

constexpr int kPingTimeoutMs = 3000;

std::string ToUtf8(const CBrixString& text) {
    CBrixString copy(text);
    if (copy.IsWide()) {
        // Host names are ASCII; anything else cannot resolve, so a lossy
        // conversion changes no result.
        copy.MakeAnsi(false);
    }
    const char* ansi = copy.GetAnsi();
    return ansi != nullptr ? std::string(ansi) : std::string();
}

}  // namespace

CBrixString GetEmailDomain(const CBrixString& address) {
    int32_t at = address.IsWide() ? address.FindWideChar(u'@') : address.FindAnsiChar('@');
    // Position 0 means no name stands before the "@", so "@example.org" yields an empty domain,
    // which then fails to resolve.
    if (at <= 0) {
        return CBrixString();
    }
    return address.Mid(at + 1);
}

bool IsResolvableHost(const CBrixString& host) {
    return host.GetLength() > 0 && ResolveHostAddress(host).GetLength() > 0;
}

bool IsValidEmailAddress(const CBrixString& address) {
    if (address.GetLength() < 1) {
        return false;
    }
    CBrixString wide(address);
    wide.MakeWide();
    const char16_t* units = wide.GetWide();
    for (int32_t i = 0; units != nullptr && i < wide.GetLength(); ++i) {
        // Tested before the lookup, so "an\nn@localhost" is refused although its domain resolves.
        if (units[i] < 0x20 || units[i] == 0x7F) {
            return false;
        }
    }
    return IsResolvableHost(GetEmailDomain(address));
}

bool PingHost(const CBrixString& host) {
    if (host.GetLength() < 1) {
        return false;
    }
    CBrixString address = ResolveHostAddress(host);
    if (address.GetLength() < 1) {
        return false;
    }
    return platform::PingIPv4Address(ToUtf8(address), kPingTimeoutMs);
}
