#pragma once

#include <functional>

#include "foundation/text/brix_string.h"
#include "transport/network_address.h"

// Host names, addresses and e-mail addresses, as the administrator and the
// server check them (ResolveHostAddress comes with the address texts).

// The text after the first "@"; empty when there is no "@" or it comes first.
CBrixString GetEmailDomain(const CBrixString& address);

bool IsResolvableHost(const CBrixString& host);

// How IsResolvableHost looks a host name up: the system's resolver unless
// another is set (tests answer from a table); an empty one restores it.
using HostResolver = std::function<bool(const CBrixString& host)>;
void SetHostResolver(HostResolver resolver);

// One mailbox "name@domain" that can stand alone in a mail command or
// header: the name of letters, digits, dots and the other characters a plain
// address may hold, the domain of dot-separated labels of letters, digits and
// hyphens. Blanks, line breaks, brackets, commas, quotes and a second "@"
// are refused, so no command, header or further recipient can be smuggled
// in through an address. Nothing is looked up.
bool IsWellFormedEmailAddress(const CBrixString& address);

// Well formed, and its domain resolves.
bool IsValidEmailAddress(const CBrixString& address);

// True when an ICMP echo to the host is answered within 3000 ms.
bool PingHost(const CBrixString& host);
