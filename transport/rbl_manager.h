#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "foundation/sync/brix_event.h"
#include "foundation/sync/brix_lock.h"
#include "foundation/sync/thread_annotations.h"
#include "foundation/text/brix_string.h"
#include "foundation/workers/comm_threaded_executor.h"

// Screening of peer IPv4 addresses against DNS block lists: an address is
// listed when a zone answers the A-record query of its reversed quad with
// 127.0.0.2 to 127.0.0.8. Screening does nothing while no zone is
// configured. Every failure (time-out, no answer, another address) counts as
// not listed.
class CCommRBLManager {
public:
    static constexpr int32_t kDefaultQueryTimeout = 2000;

    CCommRBLManager();
    virtual ~CCommRBLManager();
    CCommRBLManager(const CCommRBLManager&) = delete;
    CCommRBLManager& operator=(const CCommRBLManager&) = delete;

    virtual bool IsAddressAllowed(const CBrixString& address);
    bool IsAddressListed(const CBrixString& address);
    bool AddZone(const CBrixString& zone);
    void RemoveAllZones();
    int32_t GetZoneCount();

    void SetEnabled(bool enabled) { enabled_ = enabled; }
    bool IsEnabled() const { return enabled_; }
    // "host:port" entries separated by commas; empty: the system's servers.
    void SetNameServers(const CBrixString& servers);
    void SetQueryTimeout(int32_t milliseconds) { query_timeout_ = milliseconds; }

    // The text's first address with its four numbers reversed ("1.2.3.4" ->
    // "4.3.2.1"); false (text emptied) for peers that are never screened
    // (192.x.x.x, 0.0.0.0) and for texts that are no address.
    static bool ReverseAddress(CBrixString* text);
    bool QueryZone(const CBrixString& reversed, const CBrixString& zone);
    static bool IsListedAnswer(uint32_t address);

private:
    // Guards zones_ and servers_.
    CBrixLock lock_;
    std::vector<CBrixString> zones_ GUARDED_BY(lock_);
    std::atomic<bool> enabled_;
    CBrixString servers_ GUARDED_BY(lock_);
    std::atomic<int32_t> query_timeout_;
};

// Runs the look-ups of screening on a thread of its own, so that the thread
// that accepts connections never waits for DNS. The verdict is given on the
// screener's thread, or at once on the caller's when screening is off.
class CCommRBLScreener final : public CCommThreadedExecutor {
public:
    using Verdict = std::function<void(bool allowed)>;

    explicit CCommRBLScreener(CCommRBLManager* manager);
    ~CCommRBLScreener() override;

    // False when nothing could be queued; the verdict is then not given.
    bool Screen(const CBrixString& address, Verdict verdict);
    // Ends the thread; screenings still queued are refused (verdict false).
    void Shutdown();
    bool Run() override;

private:
    struct Request {
        CBrixString address;
        Verdict verdict;
    };

    CCommRBLManager* manager_;
    // Guards queue_.
    CBrixLock lock_;
    std::deque<Request> queue_ GUARDED_BY(lock_);
    CBrixEvent wake_;
};
