#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "foundation/sync/brix_lock.h"
#include "foundation/text/brix_string.h"
#include "transport/io_threads.h"
#include "transport/outgoing_queue.h"
#include "transport/rbl_manager.h"

// The base of every TCP socket: one descriptor, watched by one of the
// process's I/O threads (CCommIoThreads), which receives what arrives,
// accepts connections, writes out what waits to be sent and notices the
// peer's close. A socket costs no thread of its own. It knows nothing of
// transactions.
//
// The descriptor is closed only by Close, after its I/O thread has stopped
// watching it and under the send lock, so no thread ever uses a closed
// descriptor. Everyone else ends a connection by shutting it down, which its
// I/O thread notices.
//
// A send from an I/O thread never waits for the peer: what the network does
// not take at once waits in the connection's outgoing queue, which the I/O
// thread writes out as the peer reads. With QueueSends every send does so,
// so that a peer that does not read slows only itself; it is disconnected
// when its queue passes the bound or takes no byte for the stall limit.
class CCommSocketEventProcessor : public CCommIoHandler {
public:
    static constexpr int64_t kSliceSize = 10240000;
    // The largest block one receive takes, so that a busy connection lets
    // the others of its I/O thread have their turn.
    static constexpr int64_t kReceiveLimit = 256 * 1024;
    static constexpr int32_t kLocalAddressCheckPeriod = 15000;
    // The reason stored when the local address of the socket went away.
    static constexpr int32_t kReasonAddressLost = 7777;
    // The reason stored when the peer left its replies unread too long.
    static constexpr int32_t kReasonSendStalled = 7778;
    // The reason stored when the peer's requests stayed over their bound.
    static constexpr int32_t kReasonRequestsStalled = 7779;

    CCommSocketEventProcessor();
    ~CCommSocketEventProcessor() override;
    CCommSocketEventProcessor(const CCommSocketEventProcessor&) = delete;
    CCommSocketEventProcessor& operator=(const CCommSocketEventProcessor&) = delete;

    int GetSocket() const { return socket_; }
    virtual bool Close();
    // Sends every byte in slices, or, from an I/O thread or with QueueSends,
    // queues what the network does not take at once; false when the socket
    // is unusable, the network refuses or the queue is over its bound (the
    // connection is then shut down). Callers hold the send lock.
    virtual bool SendOverlapped(const uint8_t* buffer, int64_t length);
    // As SendOverlapped, but it goes out while sends are held (see
    // HoldSends), once what was queued before it has gone: the few bytes
    // that ask the peer for what the hold waits on.
    bool SendPastHold(const uint8_t* buffer, int64_t length);
    // From now on sends queue instead of waiting (see above).
    void QueueSends(int64_t max_bytes, int32_t max_count, int32_t stall_ms);
    // With QueueSends: while held, what is sent waits in the queue and the
    // network is given none of it but the rest of a transaction begun
    // (its peer would take a half-sent one for a stall) and what was sent
    // past the hold, under the queue's bound and stall limit as ever;
    // released, the queue goes out again.
    void HoldSends(bool held);
    bool HasQueuedSends();
    // The bytes and transactions (a part-sent one included) still queued.
    void GetQueuedSends(int64_t* bytes, int32_t* count);

    // The owner stops taking bytes from the connection, so that TCP holds
    // its peer back, and takes them again; the connection stays open.
    void PauseReading();
    void ResumeReading();
    bool IsReadingPaused() const { return paused_by_owner_ || paused_by_socket_; }

    // The new descriptor belongs to the callee when it returns true.
    virtual bool OnAccept(int socket, const CBrixString& address, int32_t port);
    virtual bool OnSocketClosed() { return false; }
    virtual void* AllocateBuffer(int32_t length) = 0;
    virtual bool FreeBuffer(void* buffer) = 0;
    virtual void UpdateLastActivity();
    virtual bool QueueReceivedBlock(uint8_t* buffer, int32_t length);
    virtual bool ProcessQueuedBlocks() { return false; }
    virtual bool IsConnected() { return connected_; }
    virtual void SetConnected(bool connected) { connected_ = connected; }
    virtual bool IsLocalAddressValid() { return true; }
    // Forgets the descriptor as far as its I/O thread is concerned and
    // reports the close; the descriptor itself is closed later by Close.
    virtual void CloseSocket(int32_t reason);
    // Queues what is waiting; false when the peer closed or the connection
    // broke.
    virtual bool Receive();

    // A thread that waits for a reply may take the connection's bytes itself
    // while it waits, which saves the hand-off from the I/O thread to it.
    // BeginOwnReading is false when another thread is reading or the socket
    // is paused or listening. While it reads, the I/O thread is not woken
    // for the connection's bytes and leaves its framing alone; EndOwnReading
    // gives reading back.
    bool BeginOwnReading();
    // Waits up to wait_ms for bytes and takes them: 1 when some were taken,
    // 0 when none came, -1 when the connection ended or broke; its I/O
    // thread deals with that once reading is given back.
    int ReadOwn(int32_t wait_ms);
    void EndOwnReading();

    // What the I/O thread calls.
    void OnIoReady(bool readable, bool writable, bool hangup) override;
    void OnIoTick() override;
    void OnIoWake() override;

    bool IsActiveFlag() const { return active_; }
    void SetActive(bool active) { active_ = active; }
    int32_t GetCloseReason() const { return close_reason_; }
    int64_t GetLastActivity() const { return last_activity_; }
    bool IsListening() const { return listening_; }
    CCommRBLManager* GetRBLManager() { return &rbl_manager_; }
    CBrixLock& GetSendLock() { return send_lock_; }
    // Shuts the connection down so that its I/O thread notices the end.
    bool ShutdownConnection();
    // The calling thread is the one that handles this socket's events.
    bool IsOwnIoThread() const;

    void SetLocalAddressCheckPeriod(int32_t milliseconds) { address_check_period_ = milliseconds; }

protected:
    // Has the I/O threads watch the attached descriptor and tick this socket
    // every tick_ms; false when they cannot.
    bool StartWatching(int32_t tick_ms);
    // On return the I/O thread calls this socket no more (see
    // CCommIoHandle::Stop).
    void StopWatching();
    // Has OnWake called soon on the socket's I/O thread.
    void WakeIoThread();
    // Periodic work of a subclass, on the I/O thread.
    virtual void OnTick() {}
    // After WakeIoThread, on the I/O thread.
    virtual void OnWake() {}
    // The bytes waiting in the outgoing queue grew or shrank by delta; under
    // the queue's lock, so no lock may be taken here.
    virtual void OnQueuedBytesChanged(int64_t) {}
    void AcceptConnections();
    // The system has no descriptor left for a connection waiting to be
    // accepted: the listener stops accepting until ResumeAccepting, as it
    // would be reported readable again at once, for ever. A subclass may
    // also make room.
    virtual void OnOutOfDescriptors();
    void ResumeAccepting();
    // Stops watching and closes the descriptor; the close lock is held.
    bool CloseDescriptor();
    void SetListening(bool listening) { listening_ = listening; }
    void SetCloseReason(int32_t reason) { close_reason_ = reason; }
    // Reading stopped by the socket itself (its peer's requests are over
    // their bound), apart from the owner's pause.
    void SetReadingHeld(bool held);
    bool IsReadingHeld() const { return paused_by_socket_; }
    // A new descriptor: watched from StartWatching on until it ends.
    void AttachSocket(int socket) {
        DropQueuedSends();
        socket_ = socket;
        closed_reported_ = false;
        paused_by_socket_ = false;
        accepting_paused_ = false;
    }

    // Makes connecting, listening, restarting and closing one at a time: the
    // socket's descriptor and mode change only under it.
    CBrixLock close_lock_;
    // Keeps one transaction's bytes together on the socket: one sender at a time.
    CBrixLock send_lock_;
    CCommRBLManager rbl_manager_;
    CCommRBLScreener* screener_;

private:
    bool Send(const uint8_t* buffer, int64_t length, bool passes_hold);
    bool SendQueued(int fd, const uint8_t* buffer, int64_t length, bool passes_hold);
    // Tells OnQueuedBytesChanged how the queue changed since it held before
    // bytes; under the queue's lock.
    void NoteQueuedBytes(int64_t before);
    // Whether the queue has bytes the network may be given now.
    bool MayWriteQueued() const;
    // Writes what the network takes now; false when the connection broke.
    bool FlushQueuedSends();
    void DropQueuedSends();
    // The descriptor is watched for what the socket wants now.
    void UpdateInterest();

    // Guards outgoing_ and want_write_ and keeps the queued bytes in order
    // on the wire; taken after the send lock or the interest lock.
    std::mutex outgoing_lock_;
    CCommOutgoingQueue outgoing_;
    bool want_write_ = false;
    // Changed under outgoing_lock_; read without it only to choose the queue.
    std::atomic<bool> sends_held_{false};
    // Held by whoever takes the connection's bytes and runs its framing: its
    // I/O thread or a caller reading its own reply. Recursive, as what is
    // received may close the socket on the reading thread.
    std::recursive_mutex reading_lock_;
    std::atomic<bool> read_by_caller_{false};
    // Guards io_ and the watch's interest, which several threads change.
    mutable std::mutex interest_lock_;
    CCommIoHandle io_;
    std::atomic<bool> queue_sends_;
    std::atomic<int32_t> send_stall_limit_;
    // When the network last took queued bytes, or the queue filled from empty.
    std::atomic<int64_t> last_send_progress_;
    std::atomic<int> socket_;
    std::atomic<int32_t> address_check_period_;
    std::atomic<int64_t> last_address_check_;
    std::atomic<bool> active_;
    std::atomic<bool> connected_;
    std::atomic<bool> listening_;
    std::atomic<bool> closed_reported_;
    std::atomic<bool> paused_by_owner_;
    std::atomic<bool> paused_by_socket_;
    std::atomic<bool> accepting_paused_{false};
    std::atomic<int64_t> last_activity_;
    std::atomic<int32_t> close_reason_;
};
