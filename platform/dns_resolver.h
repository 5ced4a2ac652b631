#pragma once

#include <cstdint>
#include <string>
#include <vector>

// DNS look-ups of A and MX records through c-ares, with a bounded wait.

enum class DnsQueryResult {
    kFound,     // at least one A record
    kNoRecord,  // the name does not exist or has no A record
    kFailed,    // time-out, unreachable servers or a bad answer
};

struct DnsQueryOptions {
    // "host:port" entries separated by commas; empty: the system's servers.
    std::string servers;
    int timeout_ms = 2000;
    int tries = 1;
};

// Queries the A records of name; the addresses (host byte order) in answer
// order. Blocks the calling thread for at most about tries x timeout_ms.
DnsQueryResult QueryARecords(const std::string& name, const DnsQueryOptions& options,
                             std::vector<uint32_t>* addresses);

struct DnsMailExchanger {
    uint16_t preference = 0;
    std::string host;
};

// Queries the MX records of name, in answer order (not sorted).
DnsQueryResult QueryMxRecords(const std::string& name, const DnsQueryOptions& options,
                              std::vector<DnsMailExchanger>* exchangers);
