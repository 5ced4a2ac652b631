#pragma once

#include "foundation/text/brix_list.h"
#include "foundation/text/brix_string.h"

// The time servers asked for the current time, in the order they are asked.
class CTimeServerManager {
public:
    CTimeServerManager();
    virtual ~CTimeServerManager();

    CTimeServerManager(const CTimeServerManager&) = delete;
    CTimeServerManager& operator=(const CTimeServerManager&) = delete;

    // Appends a host name; false for an empty one.
    virtual bool AddServer(const CBrixString& host);
    virtual void Clear();
    virtual void ResetToDefault();
    // Appends the built-in public servers; true when the list is not empty.
    virtual bool AddDefaultServers();
    // Replaces the list by five of the built-in servers.
    bool UseShortList();

    // The servers in order; an empty text at the end.
    CBrixString GetFirstServer();
    CBrixString GetNextServer();
    int32_t GetCount() const { return servers_.GetCount(); }

    static constexpr int kDefaultServerCount = 17;
    static const char* const kDefaultServers[kDefaultServerCount];

private:
    CBrixString Current();

    CBrixList servers_;  // text keys: the list keeps copies
};
