/*
 * Finds the addresses to which mail for a domain can be delivered. MX records are sorted by
 * preference and each host is resolved in turn, and the domain's own address is the fallback.
 * Failures show only as an empty list and false, without a reason.
 */
#include "server/mail/mx_lookup.h"

#include <algorithm>
#include <string>

#include "server/mail/mail_text.h"
#include "transport/network_address.h"

namespace {

CBrixString ResolveMailHost(const std::string& name, const DnsQueryOptions& dns) {
    const CBrixString text(name.c_str());
    if (IsCanonicalDottedQuad(text)) {
        return text;
    }
    if (dns.servers.empty()) {
        return ResolveHostAddress(text);
    }
    std::vector<uint32_t> addresses;
    // Only the first address of a host is used, so each exchanger adds at most one entry.
    if (QueryARecords(name, dns, &addresses) != DnsQueryResult::kFound || addresses.empty()) {
        return CBrixString();
    }
    return CBrixString(FormatIPv4Address(addresses.front()).c_str());
}

}  // namespace

bool LookupMailHosts(const CBrixString& domain, std::vector<CBrixString>* hosts,
                     const DnsQueryOptions& dns) {
    if (hosts == nullptr) {
        return false;
    }
    // Cleared before the domain is checked, so a refused domain leaves no hosts of an earlier
    // call.
    hosts->clear();
    const std::string name = MailTextToUtf8(domain);
    if (name.empty() || HasMailLineBreak(name)) {
        return false;
    }
    if (IsCanonicalDottedQuad(domain)) {
        hosts->push_back(domain);
        return true;
    }
    std::vector<DnsMailExchanger> exchangers;
    if (QueryMxRecords(name, dns, &exchangers) == DnsQueryResult::kFound) {
        // Equal preferences keep the order of the answer.
        std::stable_sort(exchangers.begin(), exchangers.end(),
                         [](const DnsMailExchanger& a, const DnsMailExchanger& b) {
                             return a.preference < b.preference;
                         });
        for (const DnsMailExchanger& exchanger : exchangers) {
            CBrixString address = ResolveMailHost(exchanger.host, dns);
            // An exchanger that cannot be resolved is left out, and the next preference moves up.
            if (address.GetLength() > 0) {
                hosts->push_back(address);
            }
        }
    }
    // Also reached when MX records were found but none of their hosts had an address.
    if (hosts->empty()) {
        CBrixString address = ResolveMailHost(name, dns);
        if (address.GetLength() > 0) {
            hosts->push_back(address);
        }
    }
    return !hosts->empty();
}
