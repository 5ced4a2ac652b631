#pragma once

#include "foundation/brix_string.h"
#include "transport/network_address.h"

// Host names, addresses and e-mail addresses, as the administrator and the
// server check them (ResolveHostAddress comes with the address texts).

// The text after the first "@"; empty when there is no "@" or it comes first.
CBrixString GetEmailDomain(const CBrixString& address);

bool IsResolvableHost(const CBrixString& host);

// Not empty, free of control characters (a line break must never reach a
// mail command), and its domain resolves. Nothing else of it is examined.
bool IsValidEmailAddress(const CBrixString& address);

// True when an ICMP echo to the host is answered within 3000 ms.
bool PingHost(const CBrixString& host);
