/*
 * Keeps the time servers' host names in order and walks them with the single cursor of the
 * underlying list. The constructor fills the list with the built-in names; ResetToDefault and
 * UseShortList empty it before refilling it. GetFirstServer puts the cursor at the start and
 * GetNextServer moves it on, so two walks at the same time would disturb each other.
 */
#include "client_protocol/time_server_manager.h"

#include <initializer_list>

const char* const CTimeServerManager::kDefaultServers[kDefaultServerCount] = {
    "time.nist.gov",     "time-a-g.nist.gov",   "time-b-g.nist.gov",   "time-c-g.nist.gov",
    "time-d-g.nist.gov", "time-a-wwv.nist.gov", "time-b-wwv.nist.gov", "pool.ntp.org",
    "0.pool.ntp.org",    "time-c-wwv.nist.gov", "time-d-wwv.nist.gov", "time-a-b.nist.gov",
    "time-b-b.nist.gov", "time-c-b.nist.gov",   "1.pool.ntp.org",      "2.pool.ntp.org",
    "3.pool.ntp.org",
};

CTimeServerManager::CTimeServerManager() {
    // Chosen before the first AddKey, since the keys passed in are strings.
    servers_.UseStringKeys();
    AddDefaultServers();
}

CTimeServerManager::~CTimeServerManager() {
    servers_.RemoveAllKeys();
}

bool CTimeServerManager::AddServer(const CBrixString& host) {
    if (host.IsEmpty()) {
        return false;
    }
    return servers_.AddKey(&host);
}

void CTimeServerManager::Clear() {
    servers_.RemoveAllKeys();
}

void CTimeServerManager::ResetToDefault() {
    Clear();
    AddDefaultServers();
}

bool CTimeServerManager::AddDefaultServers() {
    for (const char* host : kDefaultServers) {
        AddServer(CBrixString(host));
    }
    return servers_.GetCount() > 0;
}

bool CTimeServerManager::UseShortList() {
    Clear();
    // These are positions in kDefaultServers and also the order of asking, so reordering that
    // table changes the short list.
    for (int index : {0, 1, 7, 8, 3}) {
        AddServer(CBrixString(kDefaultServers[index]));
    }
    return servers_.GetCount() > 0;
}

CBrixString CTimeServerManager::Current() {
    CBrixListElement* element = servers_.GetCurrent();
    if (element == nullptr || element->value == nullptr) {
        return CBrixString();
    }
    return *static_cast<CBrixString*>(element->value);
}

CBrixString CTimeServerManager::GetFirstServer() {
    servers_.MoveFirst();
    return Current();
}

CBrixString CTimeServerManager::GetNextServer() {
    // After the last server, or on an empty list, there is no element to move on from.
    if (servers_.GetCurrent() == nullptr) {
        return CBrixString();
    }
    servers_.MoveNext();
    return Current();
}
