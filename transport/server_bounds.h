#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

#include "foundation/sync/plain_mutex.h"
#include "foundation/sync/thread_annotations.h"

class CCommSocket;

// What the accepted connections of a server share across its listeners:
// the descriptors they may take together, and the bytes they may hold for
// their peers together (requests received and not answered, replies kept
// until acknowledged, read or still queued). The bounds of one connection
// keep each within its own share; these keep the sum within the machine.
//
// Past the byte ceiling the connection that holds the most is read no
// further; if the total still grows while it is held back, it is closed,
// which frees its bytes at once. Everyone else is served as before. The
// contexts of a connection's requests may outlive it, so the bounds are
// shared by pointer.
class CCommServerBounds {
public:
    // 0 turns either bound off.
    CCommServerBounds(int32_t max_connections, int64_t max_held_bytes)
        : max_connections_(max_connections), max_held_bytes_(max_held_bytes) {}
    CCommServerBounds(const CCommServerBounds&) = delete;
    CCommServerBounds& operator=(const CCommServerBounds&) = delete;

    // An accepted connection counts from its accept until it is destroyed,
    // which is when its descriptor is closed.
    void Register(CCommSocket* connection);
    void Unregister(CCommSocket* connection);
    int32_t GetConnectionCount();
    // The last places of the cap are kept for the listeners that may take
    // them (the administrators', who must get in to see why everyone else is
    // refused); set before the listeners listen.
    void KeepPlaces(int32_t count) { kept_places_ = count; }
    // The connections hold every descriptor a listener's newcomer may take:
    // it comes in only in the place of one pushed out. A listener that may
    // take the kept places is full only when the cap is, by connections
    // still open.
    bool IsFull(bool takes_kept_places);
    // So many pushed out are still on their way out (their descriptors are
    // freed by their listener's clean-up) that a newcomer is refused.
    bool IsOverflowing();
    static constexpr int32_t kOverflow = 64;
    int32_t GetMaxConnections() const { return max_connections_; }
    // Hears, at most once a minute, that newcomers were refused at the cap:
    // the cap and how many since it last heard. Set before the listeners
    // listen; called on the thread of a refusal, under no lock.
    using RefusalReporter = std::function<void(int32_t cap, int64_t refused)>;
    void SetRefusalReporter(RefusalReporter reporter) { reporter_ = std::move(reporter); }
    static constexpr int64_t kRefusalReportPeriodMs = 60000;
    // A newcomer was refused at the cap.
    void NoteRefusal();

    void AddHeld(int64_t bytes);
    int64_t GetHeldBytes() const { return held_bytes_; }
    // The most the connections ever held together.
    int64_t GetPeakHeldBytes() const { return peak_held_bytes_; }
    int64_t GetMaxHeldBytes() const { return max_held_bytes_; }
    bool IsOverCeiling() const { return max_held_bytes_ > 0 && held_bytes_ > max_held_bytes_; }
    // After a connection's holdings grew: past the ceiling, the connection
    // that holds the most is held back, or closed when it is held back
    // already.
    void Enforce();

private:
    const int32_t max_connections_;
    const int64_t max_held_bytes_;
    int32_t kept_places_ = 0;
    RefusalReporter reporter_;
    std::atomic<int64_t> held_bytes_{0};
    std::atomic<int64_t> peak_held_bytes_{0};
    // Guards connections_. Taken under a connection's send lock at most, and
    // before the locks of the connections it looks at (their requests',
    // sequencing and interest locks); nothing takes it under those.
    CPlainMutex lock_;
    std::vector<CCommSocket*> connections_ GUARDED_BY(lock_);
    // Refusals at the cap not reported yet, and when the last report went
    // (steady milliseconds; 0 before the first).
    int64_t unreported_refusals_ GUARDED_BY(lock_) = 0;
    int64_t last_refusal_report_ GUARDED_BY(lock_) = 0;
};
