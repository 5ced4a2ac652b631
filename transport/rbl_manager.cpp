/*
 * Decides whether a peer's address is allowed by asking DNS block lists, on a separate thread when
 * asked through the screener. Screen queues a request and sets wake_; Run takes the requests in
 * order and calls IsAddressAllowed, which reverses the address and queries the zones in turn until
 * one lists it. The screener keeps a bare pointer to the manager, which has to outlive it.
 */
#include "transport/rbl_manager.h"

#include <cstdio>
#include <mutex>
#include <string>

#include "platform/dns_resolver.h"
#include "transport/network_address.h"

CCommRBLManager::CCommRBLManager() : enabled_(true), query_timeout_(kDefaultQueryTimeout) {}

CCommRBLManager::~CCommRBLManager() {
    RemoveAllZones();
}

bool CCommRBLManager::AddZone(const CBrixString& zone) {
    if (zone.IsEmpty()) {
        return false;
    }
    CLockHold hold(lock_);
    zones_.push_back(zone);
    return true;
}

void CCommRBLManager::RemoveAllZones() {
    CLockHold hold(lock_);
    zones_.clear();
}

int32_t CCommRBLManager::GetZoneCount() {
    CLockHold hold(lock_);
    return static_cast<int32_t>(zones_.size());
}

void CCommRBLManager::SetNameServers(const CBrixString& servers) {
    CLockHold hold(lock_);
    servers_ = servers;
}

bool CCommRBLManager::IsAddressAllowed(const CBrixString& address) {
    return !enabled_ || !IsAddressListed(address);
}

bool CCommRBLManager::IsAddressListed(const CBrixString& address) {
    if (!enabled_ || address.IsEmpty()) {
        return false;
    }
    // Querying from a copy leaves lock_ free during slow DNS look-ups; a zone added or removed
    // meanwhile counts from the next look-up.
    std::vector<CBrixString> zones;
    {
        CLockHold hold(lock_);
        zones = zones_;
    }
    if (zones.empty()) {
        return false;
    }
    CBrixString reversed(address);
    if (!ReverseAddress(&reversed)) {
        return false;
    }
    for (const CBrixString& zone : zones) {
        if (QueryZone(reversed, zone)) {
            return true;
        }
    }
    return false;
}

bool CCommRBLManager::ReverseAddress(CBrixString* text) {
    if (text == nullptr || text->IsEmpty()) {
        return false;
    }
    *text = ResolveHostAddress(*text);
    const std::string narrow(text->GetAnsi());
    int a, b, c, d;
    if (narrow.rfind("192.", 0) == 0 ||
        std::sscanf(narrow.c_str(), "%d.%d.%d.%d", &a, &b, &c, &d) != 4 ||
        (a == 0 && b == 0 && c == 0 && d == 0)) {
        text->Empty();
        return false;
    }
    text->FormatAnsi("%ld.%ld.%ld.%ld", d, c, b, a);
    return true;
}

bool CCommRBLManager::IsListedAnswer(uint32_t address) {
    return address >= 0x7F000002u && address <= 0x7F000008u;
}

bool CCommRBLManager::QueryZone(const CBrixString& reversed, const CBrixString& zone) {
    if (reversed.IsEmpty() || zone.IsEmpty()) {
        return false;
    }
    CBrixString r(reversed);
    CBrixString z(zone);
    const std::string name = std::string(r.GetAnsi()) + "." + z.GetAnsi();
    DnsQueryOptions options;
    {
        CLockHold hold(lock_);
        CBrixString servers(servers_);
        options.servers = servers.IsEmpty() ? std::string() : std::string(servers.GetAnsi());
    }
    options.timeout_ms = query_timeout_;
    std::vector<uint32_t> addresses;
    return QueryARecords(name, options, &addresses) == DnsQueryResult::kFound &&
           !addresses.empty() && IsListedAnswer(addresses.front());
}

CCommRBLScreener::CCommRBLScreener(CCommRBLManager* manager) : manager_(manager), wake_(false) {
    // Started in the body, when lock_, queue_ and wake_ are built and the new thread can use them.
    Start();
}

CCommRBLScreener::~CCommRBLScreener() {
    Shutdown();
}

bool CCommRBLScreener::Screen(const CBrixString& address, Verdict verdict) {
    if (!verdict) {
        return false;
    }
    if (manager_ == nullptr || !manager_->IsEnabled() || manager_->GetZoneCount() == 0) {
        verdict(true);
        return true;
    }
    {
        // The flag is tested under the same lock that Shutdown clears it under: a request is
        // either refused here or already in queue_ when Shutdown empties it, so no verdict is
        // lost.
        CLockHold hold(lock_);
        if (!IsRunning()) {
            return false;
        }
        queue_.push_back(Request{address, std::move(verdict)});
    }
    wake_.Set();
    return true;
}

void CCommRBLScreener::Shutdown() {
    {
        CLockHold hold(lock_);
        ClearRunFlag();
    }
    // Wakes a thread waiting in Run, which would otherwise sleep out its wait before seeing the
    // cleared flag.
    wake_.Set();
    Stop();
    ClearRunFlag();
    std::deque<Request> left;
    {
        CLockHold hold(lock_);
        left.swap(queue_);
    }
    for (Request& request : left) {
        request.verdict(false);
    }
}

bool CCommRBLScreener::Run() {
    while (IsRunning()) {
        Request request;
        bool have = false;
        {
            CLockHold hold(lock_);
            if (!queue_.empty()) {
                request = std::move(queue_.front());
                queue_.pop_front();
                have = true;
            }
        }
        if (!have) {
            wake_.Wait(1000);
            continue;
        }
        // manager_ cannot be null here, because Screen queues nothing without one. No lock of the
        // screener is held during the look-up.
        request.verdict(manager_->IsAddressAllowed(request.address));
    }
    return true;
}
