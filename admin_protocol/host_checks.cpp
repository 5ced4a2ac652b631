/*
 * Checks host names and e-mail addresses, first by their text and then, where asked, by looking
 * them up. IsValidEmailAddress runs the text check, cuts out the domain and hands it to
 * IsResolvableHost, while PingHost resolves a host itself before it sends the echo. The one piece
 * of shared state is the replaceable lookup behind Resolver(), which IsResolvableHost consults and
 * PingHost does not.
 */
#include "admin_protocol/host_checks.h"

#include <string>
#include <utility>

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
    // std::string must not be built from a null pointer, so a missing text becomes an empty one.
    const char* ansi = copy.GetAnsi();
    return ansi != nullptr ? std::string(ansi) : std::string();
}

HostResolver& Resolver() {
    // Built on first use, so it is ready even when another static object's constructor asks for
    // it.
    static HostResolver resolver;
    return resolver;
}

}  // namespace

void SetHostResolver(HostResolver resolver) { Resolver() = std::move(resolver); }

CBrixString GetEmailDomain(const CBrixString& address) {
    int32_t at = address.IsWide() ? address.FindWideChar(u'@') : address.FindAnsiChar('@');
    if (at <= 0) {
        return CBrixString();
    }
    return address.Mid(at + 1);
}

bool IsResolvableHost(const CBrixString& host) {
    if (host.GetLength() < 1) {
        return false;
    }
    // An empty std::function tests false, which leads to the system lookup below.
    if (const HostResolver& resolver = Resolver()) {
        return resolver(host);
    }
    return ResolveHostAddress(host).GetLength() > 0;
}

bool IsWellFormedEmailAddress(const CBrixString& address) {
    // Longest mailbox a mail command carries.
    constexpr int32_t kMaxAddressLength = 254;
    const int32_t length = address.GetLength();
    // The shortest form is "a@b", three characters.
    if (length < 3 || length > kMaxAddressLength) {
        return false;
    }
    CBrixString wide(address);
    wide.MakeWide();
    const char16_t* units = wide.GetWide();
    if (units == nullptr) {
        return false;
    }
    static const char16_t kNameSymbols[] = u"!#$%&'*+-/=?^_`{|}~.";
    int32_t at = -1;
    for (int32_t i = 0; i < length; ++i) {
        const char16_t unit = units[i];
        const bool alphanumeric = (unit >= u'a' && unit <= u'z') ||
                                  (unit >= u'A' && unit <= u'Z') || (unit >= u'0' && unit <= u'9');
        if (unit == u'@') {
            if (at >= 0) {
                return false;
            }
            at = i;
            continue;
        }
        if (at < 0) {
            bool symbol = false;
            for (const char16_t* s = kNameSymbols; *s != 0 && !symbol; ++s) {
                symbol = unit == *s;
            }
            if (!alphanumeric && !symbol) {
                return false;
            }
        } else if (!alphanumeric && unit != u'-' && unit != u'.') {
            return false;
        }
    }
    // The position of the "@" is also the length of the name, so 1 to 64 characters are accepted.
    // Refusing an "@" in last place also keeps units[at + 1] below inside the text.
    if (at < 1 || at > 64 || at == length - 1) {
        return false;
    }
    // No empty label in the domain, and no dot at either end of the name.
    if (units[0] == u'.' || units[at - 1] == u'.' || units[at + 1] == u'.' ||
        units[length - 1] == u'.') {
        return false;
    }
    for (int32_t i = at + 1; i + 1 < length; ++i) {
        if (units[i] == u'.' && units[i + 1] == u'.') {
            return false;
        }
    }
    return true;
}

bool IsValidEmailAddress(const CBrixString& address) {
    // The text check comes first, so a malformed address never causes a lookup.
    return IsWellFormedEmailAddress(address) && IsResolvableHost(GetEmailDomain(address));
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
