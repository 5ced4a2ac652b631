#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "foundation/sync/brix_lock.h"
#include "foundation/text/brix_string.h"
#include "foundation/workers/comm_threaded_executor.h"
#include "platform/wake_event.h"
#include "transport/outgoing_queue.h"
#include "transport/rbl_manager.h"

// The base of every TCP socket: one descriptor and one thread that waits on
// it and on a wake event, receives what arrives, accepts connections and
// notices the peer's close. It knows nothing of transactions.
//
// The descriptor is closed only by Close, after the socket thread has ended
// and under the send lock, so no thread ever waits on a closed descriptor.
// Everyone else ends a connection by shutting it down, which wakes every
// thread blocked on it.
//
// With QueueSends, a send never waits for the peer: what the network does not
// take at once waits in the connection's outgoing queue, which the socket
// thread writes out as the peer reads. So a peer that does not read slows
// only itself; it is disconnected when its queue passes the bound or takes no
// byte for the stall limit.
class CCommSocketEventProcessor : public CCommThreadedExecutor {
public:
    static constexpr int32_t kDefaultEventWait = 3000;
    static constexpr int32_t kClosingEventWait = 50;
    static constexpr int64_t kSliceSize = 10240000;
    // The largest block one receive takes.
    static constexpr int64_t kReceiveLimit = 1 << 24;
    static constexpr int32_t kLocalAddressCheckPeriod = 15000;
    // The reason stored when the local address of the socket went away.
    static constexpr int32_t kReasonAddressLost = 7777;
    // The reason stored when the peer left its replies unread too long.
    static constexpr int32_t kReasonSendStalled = 7778;

    CCommSocketEventProcessor();
    ~CCommSocketEventProcessor() override;

    bool Stop() override;
    bool Run() override;

    int GetSocket() const { return socket_; }
    void SetSocket(int socket) { socket_ = socket; }
    virtual bool Close();
    // Sends every byte in slices, or with QueueSends queues what the network
    // does not take at once; false when the socket is unusable, the network
    // refuses or the queue is over its bound (the connection is then shut
    // down). Callers hold the send lock.
    virtual bool SendOverlapped(const uint8_t* buffer, int64_t length);
    // From now on sends queue instead of waiting (see above).
    void QueueSends(int64_t max_bytes, int32_t max_count, int32_t stall_ms);
    bool HasQueuedSends();

    // The new descriptor belongs to the callee when it returns true.
    virtual bool OnAccept(int socket, const CBrixString& address, int32_t port);
    virtual bool OnSocketClosed() { return false; }
    virtual void* AllocateBuffer(int32_t length) = 0;
    virtual bool FreeBuffer(void* buffer) = 0;
    virtual void UpdateLastActivity();
    virtual bool QueueReceivedBlock(uint8_t* buffer, int32_t length);
    virtual bool ProcessQueuedBlocks() { return false; }
    virtual bool SignalConnectFinished() { return false; }
    virtual bool IsConnected() { return connected_; }
    virtual void SetConnected(bool connected) { connected_ = connected; }
    virtual bool IsLocalAddressValid() { return true; }
    // Forgets the descriptor as far as the loop is concerned and reports the
    // close; the descriptor itself is closed later by Close.
    virtual void CloseSocket(int32_t reason);
    // Queues what is waiting; false when the peer closed or the connection
    // broke.
    virtual bool Receive();

    bool IsActiveFlag() const { return active_; }
    void SetActive(bool active) { active_ = active; }
    int32_t GetCloseReason() const { return close_reason_; }
    int64_t GetLastActivity() const { return last_activity_; }
    bool IsListening() const { return listening_; }
    CCommRBLManager* GetRBLManager() { return &rbl_manager_; }
    CBrixLock& GetSendLock() { return send_lock_; }
    // Shuts the connection down so that the socket thread notices the end.
    bool ShutdownConnection();

    void SetEventWait(int32_t milliseconds) { event_wait_ = milliseconds; }
    int32_t GetEventWait() const { return event_wait_; }
    void SetLocalAddressCheckPeriod(int32_t milliseconds) { address_check_period_ = milliseconds; }

protected:
    // Waits for network events until the socket ends or the thread stops.
    bool EventLoop();
    void AcceptConnections();
    void WakeLoop() { wake_.Signal(); }
    // Ends the socket thread and closes the descriptor; the close lock is held.
    bool CloseDescriptor();
    void SetListening(bool listening) { listening_ = listening; }
    void SetCloseReason(int32_t reason) { close_reason_ = reason; }
    // A new descriptor: the loop runs on it until it ends.
    void AttachSocket(int socket) {
        DropQueuedSends();
        socket_ = socket;
        closed_reported_ = false;
    }

    // Makes connecting, listening, restarting and closing one at a time: the
    // socket's descriptor and mode change only under it.
    CBrixLock close_lock_;
    // Keeps one transaction's bytes together on the socket: one sender at a time.
    CBrixLock send_lock_;
    CCommRBLManager rbl_manager_;
    CCommRBLScreener* screener_;

private:
    bool SendQueued(int fd, const uint8_t* buffer, int64_t length);
    // Writes what the network takes now; false when the connection broke.
    bool FlushQueuedSends();
    void DropQueuedSends();
    // How long the loop may wait before the stall limit of queued bytes
    // passes; -1 when it has passed.
    int32_t WaitBeforeStall(int32_t wait);

    // Guards outgoing_ and keeps its bytes in order on the wire; taken after
    // the send lock.
    std::mutex outgoing_lock_;
    CCommOutgoingQueue outgoing_;
    std::atomic<bool> queue_sends_;
    std::atomic<int32_t> send_stall_limit_;
    // When the network last took queued bytes, or the queue filled from empty.
    std::atomic<int64_t> last_send_progress_;
    std::atomic<int> socket_;
    PlatformWakeEvent wake_;
    std::atomic<int32_t> event_wait_;
    std::atomic<int32_t> address_check_period_;
    std::atomic<bool> active_;
    std::atomic<bool> receiving_;
    std::atomic<bool> connected_;
    std::atomic<bool> listening_;
    std::atomic<bool> closed_reported_;
    std::atomic<int64_t> last_activity_;
    std::atomic<int32_t> close_reason_;
};
