#pragma once

#include <vector>

#include "foundation/text/brix_string.h"
#include "platform/dns_resolver.h"

// The addresses of the mail hosts of a domain (a configured mail server's
// name, or a recipient's domain), most preferred first: a dotted address
// stands for itself; otherwise the domain's MX records, each exchange
// resolved to an address; with none of those, the domain's own address.
// False when no address was found. With name servers in dns, every name is
// asked of them; otherwise of the system's resolver.
bool LookupMailHosts(const CBrixString& domain, std::vector<CBrixString>* hosts,
                     const DnsQueryOptions& dns = DnsQueryOptions());
