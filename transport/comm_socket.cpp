#include "transport/comm_socket.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "foundation/time/file_time.h"
#include "foundation/time/steady_time.h"
#include "platform/host_names.h"
#include "platform/tcp_socket.h"
#include "transport/comm_incoming_processor.h"
#include "transport/comm_transaction_router.h"
#include "transport/network_address.h"
#include "transport/reply_wait_pump.h"
#include "transport/transaction_codec.h"
#include "transport/transaction_context.h"
#include "transport/transaction_context_manager.h"
#include "transport/transaction_header.h"
#include "transport/transport_transactions.h"

namespace {

constexpr int64_t kFileTimeUnixEpoch = 116444736000000000LL;
constexpr int64_t kFileTimePerMs = 10000;

uint32_t SendTime() {
    return static_cast<uint32_t>((GetCurrentFileTime() - kFileTimeUnixEpoch) / 10000000LL);
}

// A copy of a transaction's bytes from the manager's pool; null when there
// is no memory for it.
uint8_t* CopyTransaction(CCommTransactionContextManager* manager, const uint8_t* transaction,
                         int64_t length) {
    auto* copy = static_cast<uint8_t*>(manager->GetPool()->Allocate(static_cast<int32_t>(length)));
    if (copy != nullptr) {
        std::memcpy(copy, transaction, static_cast<size_t>(length));
    }
    return copy;
}

}  // namespace

CCommSocketTimer::CCommSocketTimer(CCommSocket* owner, Tick tick, int32_t period)
    : owner_(owner), tick_(tick) {
    SetPeriod(period);
}

CCommSocketTimer::~CCommSocketTimer() {
    Shutdown();
}

void CCommSocketTimer::OnTimer() {
    (owner_->*tick_)();
}

CCommSocket::CCommSocket()
    : mode_(kModeClient),
      manager_(nullptr),
      router_(nullptr),
      local_port_(0),
      peer_port_(0),
      authentication_required_(true),
      authenticated_(false),
      strict_(true),
      admitted_(false),
      accepted_at_(0),
      processor_(std::make_unique<CCommIncomingTransactionProcessor>(this)),
      socket_id_(-1),
      keeping_alive_(false),
      requests_(std::make_shared<CCommRequestBudget>()),
      listening_wanted_(false),
      restart_in_progress_(false),
      transaction_manager_(this),
      torn_down_(false) {
    authentication_.SetIdentitySource(this);
    InitializeWinsock();
}

CCommSocket::~CCommSocket() {
    Teardown();
    CleanupWinsock();
}

void CCommSocket::Teardown() {
    if (torn_down_) {
        return;
    }
    torn_down_ = true;
    // Its descriptor is closed below; the server's bounds stop looking at it
    // first.
    if (bounds_ != nullptr && mode_ == kModeAccepted) {
        bounds_->Unregister(this);
    }
    Close();
    listen_restart_timer_.reset();
    cleanup_timer_.reset();
    transaction_manager_.StopSequencing();
    ReturnClosedAcceptedSockets();
    CCommTransactionContextManager* manager = manager_;
    if (manager != nullptr) {
        manager->UnregisterSocket(socket_id_);
    }
}

void CCommSocket::SetTransactionContextManager(CCommTransactionContextManager* manager) {
    CCommTransactionContextManager* old = manager_;
    if (old != nullptr) {
        old->UnregisterSocket(socket_id_);
    }
    manager_ = manager;
    if (manager != nullptr) {
        manager->RegisterSocket(this);
    }
}

bool CCommSocket::IsActive() {
    return IsActiveFlag() && GetSocket() != kPlatformInvalidSocket;
}

int32_t CCommSocket::TickPeriod() const {
    // Often enough for the shortest period the connection keeps; at least
    // once a second, so that deadlines are met within about a second.
    int32_t period = 1000;
    for (int32_t wanted : {timings_.query_period, timings_.keep_alive_period, timings_.idle_wait}) {
        if (wanted > 0 && wanted < period) {
            period = wanted;
        }
    }
    return period < 10 ? 10 : period;
}

void CCommSocket::ApplyTimings() {
    transaction_manager_.SetQueryDelay(timings_.query_delay);
    SetLocalAddressCheckPeriod(timings_.address_check_period);
    // A server's replies must never wait for one peer to read.
    if (mode_ == kModeAccepted) {
        QueueSends(timings_.send_queue_bytes, timings_.send_queue_count, timings_.send_stall_limit);
    }
    processor_->SetStallTimeout(timings_.stall_timeout);
    processor_->SetMaxBodySize(timings_.max_body_size);
    processor_->GetDeadline()->SetDeadline(timings_.authentication_deadline);
    processor_->ResetStartTick();
}

bool CCommSocket::StartConnection(int socket) {
    AttachSocket(socket);
    SetConnected(true);
    SetActive(true);
    PlatformTcpSetNoDelay(socket, true);
    PlatformTcpGrowReceiveBuffer(socket, 4);
    processor_->Restart();
    ApplyTimings();
    const int64_t now = SteadyMilliseconds();
    next_query_ = now + timings_.query_period;
    next_keep_alive_ = now + timings_.keep_alive_period;
    held_since_ = 0;
    return StartWatching(TickPeriod());
}

bool CCommSocket::Connect(const CBrixString& host, int32_t port) {
    Close();
    SetCloseReason(0);
    connect_failure_ = {CCommConnectFailure::kPort, 0};
    if (!IsValidPortNumber(port)) {
        return false;
    }
    CLockHold hold(close_lock_);
    mode_ = kModeClient;
    peer_address_ = host.IsEmpty() ? GetLocalHostAddress() : host;
    peer_port_ = port;
    connect_failure_.step = CCommConnectFailure::kAddress;
    PlatformIPv4Endpoint endpoint;
    if (!ResolveSocketAddress(peer_address_, port, &endpoint)) {
        return false;
    }
    connect_failure_.step = CCommConnectFailure::kConnect;
    const int socket = PlatformTcpCreate();
    if (socket < 0) {
        connect_failure_.error = PlatformLastSocketError();
        return false;
    }
    int32_t error = 0;
    if (!PlatformTcpConnect(socket, endpoint.address, static_cast<uint16_t>(port),
                            timings_.connect_wait, &error)) {
        PlatformTcpClose(socket);
        connect_failure_.error = error;
        return false;
    }
    peer_address_ = CBrixString(FormatIPv4Address(endpoint.address).c_str());
    uint32_t local = 0;
    uint16_t local_port = 0;
    PlatformTcpLocalAddress(socket, &local, &local_port);
    local_address_ = CBrixString(FormatIPv4Address(local).c_str());
    local_port_ = local_port;
    if (!StartConnection(socket)) {
        connect_failure_.error = kSocketErrorOther;
        return false;
    }
    connect_failure_.step = CCommConnectFailure::kHandshake;
    if (!Authenticate()) {
        Close();
        return false;
    }
    connect_failure_ = {};
    return true;
}

int CCommSocket::OpenListeningSocket(const CBrixString& address, int32_t port, int32_t* error) {
    const int socket = PlatformTcpCreate();
    if (socket < 0) {
        *error = PlatformLastSocketError();
        return -1;
    }
    CBrixString copy(address);
    const std::string text = copy.IsEmpty() ? std::string() : std::string(copy.GetAnsi());
    if (!PlatformTcpBindListen(socket, text, static_cast<uint16_t>(port))) {
        *error = PlatformLastSocketError();
        PlatformTcpClose(socket);
        return -1;
    }
    return socket;
}

bool CCommSocket::Listen(int32_t port, const CBrixString& address) {
    return Bind(port, address) && StartAccepting();
}

bool CCommSocket::Bind(int32_t port, const CBrixString& address) {
    Close();
    SetCloseReason(0);
    listen_error_ = kSocketErrorNone;
    if (port != 0 && !IsValidPortNumber(port)) {
        listen_error_ = kSocketErrorInvalid;
        return false;
    }
    CLockHold hold(close_lock_);
    // An address that is not this computer's fails the bind (EADDRNOTAVAIL)
    // rather than give way to another: a server that listens elsewhere than
    // asked cannot be found where its users look.
    CBrixString bind_address;
    if (!address.IsEmpty()) {
        bind_address = ResolveHostAddress(address);
        if (bind_address.IsEmpty()) {
            listen_error_ = kSocketErrorAddressUnavailable;
            return false;
        }
        // The wildcard is every interface, as no address is: it is no
        // address of one, and must not be checked as one.
        if (bind_address == CBrixString("0.0.0.0")) {
            bind_address.Empty();
        }
    }
    int32_t error = kSocketErrorNone;
    const int socket = OpenListeningSocket(bind_address, port, &error);
    if (socket < 0) {
        listen_error_ = error;
        return false;
    }
    uint32_t local = 0;
    uint16_t local_port = 0;
    PlatformTcpLocalAddress(socket, &local, &local_port);
    // Written here only, by the owner: a restart listens where they say.
    local_address_ = bind_address;
    local_port_ = local_port;
    mode_ = kModeListener;
    AttachSocket(socket);
    return true;
}

bool CCommSocket::StartAccepting() {
    CLockHold hold(close_lock_);
    if (mode_ != kModeListener || GetSocket() == kPlatformInvalidSocket || IsListening()) {
        listen_error_ = kSocketErrorInvalid;
        return false;
    }
    if (!cleanup_timer_) {
        cleanup_timer_ = std::make_unique<CCommSocketTimer>(
            this, &CCommSocket::CleanUpAcceptedSockets, timings_.cleanup_period);
    }
    cleanup_timer_->SetPeriod(timings_.cleanup_period);
    if (!listen_restart_timer_) {
        listen_restart_timer_ = std::make_unique<CCommSocketTimer>(
            this, &CCommSocket::RestartListening, timings_.listen_restart_period);
    }
    listen_restart_timer_->SetPeriod(timings_.listen_restart_period);
    if (!WatchListener()) {
        listen_error_ = kSocketErrorOther;
        return false;
    }
    return true;
}

bool CCommSocket::WatchListener() {
    SetConnected(true);
    SetActive(true);
    SetListening(true);
    SetLocalAddressCheckPeriod(timings_.address_check_period);
    screener_ = new CCommRBLScreener(&rbl_manager_);
    cleanup_timer_->Enable();
    listening_wanted_ = true;
    return StartWatching(TickPeriod());
}

void CCommSocket::RestartListening() {
    // The close lock keeps a Close of the owner from running in between.
    CLockHold hold(close_lock_);
    if (!listening_wanted_) {
        listen_restart_timer_->Disable();
        return;
    }
    if (restart_in_progress_) {
        return;
    }
    restart_in_progress_ = true;
    // The old descriptor goes; the address and port stay as the owner's
    // Bind stored them, which others read meanwhile.
    Close();
    SetCloseReason(0);
    int32_t error = kSocketErrorNone;
    const int socket = OpenListeningSocket(local_address_, local_port_, &error);
    if (socket >= 0) {
        AttachSocket(socket);
    }
    if (socket >= 0 && WatchListener() && IsActive()) {
        listen_restart_timer_->Disable();
        OnListeningResumed();
    } else {
        Close();
        listening_wanted_ = true;
    }
    restart_in_progress_ = false;
}

bool CCommSocket::Close() {
    listening_wanted_ = false;
    // A restart tick closes and listens again itself and keeps its timer;
    // anyone else waits for a running tick outside the close lock, which the
    // tick takes.
    if (listen_restart_timer_ && !listen_restart_timer_->IsOwnThread()) {
        listen_restart_timer_->Disable();
        listen_restart_timer_->WaitForTick();
    }
    CLockHold hold(close_lock_);
    listening_wanted_ = false;
    keeping_alive_ = false;
    SetConnected(false);
    authenticated_ = false;
    ShutdownConnection();
    // From here on the I/O thread calls this socket no more (unless this is
    // that thread, in a call that ends soon): its parts can be reset.
    const bool result = CloseDescriptor();
    transaction_manager_.StopSequencing();
    processor_->Shutdown();
    if (screener_ != nullptr) {
        screener_->Shutdown();
        delete screener_;
        screener_ = nullptr;
    }
    CloseAcceptedSockets();
    return result;
}

bool CCommSocket::OnSocketClosed() {
    authenticated_ = false;
    keeping_alive_ = false;
    SetConnected(false);
    // What it held for its peer is let go (the replies) or answered to
    // nobody (the requests).
    transaction_manager_.StopSequencing();
    requests_->LeaveServerBounds();
    CCommTransactionContextManager* manager = manager_;
    if (manager != nullptr) {
        // Threads waiting for replies on this connection stop at once.
        manager->ReleaseSocketContexts(socket_id_);
    }
    if (mode_ == kModeListener && listening_wanted_ && listen_restart_timer_) {
        OnListeningLost(GetCloseReason());
        restart_in_progress_ = false;
        listen_restart_timer_->Enable();
    }
    return true;
}

void CCommSocket::ForceClose() {
    ShutdownConnection();
}

bool CCommSocket::CloseAcceptedConnection() {
    if (mode_ != kModeAccepted) {
        return false;
    }
    ForceClose();
    return true;
}

void CCommSocket::Admit() {
    // No lock: the owner admits under the socket registry's lock, which the
    // listener's lock never waits for. The listener counts afresh.
    admitted_ = true;
}

int32_t CCommSocket::CountUnadmitted(std::unordered_map<std::string, int32_t>* per_address) {
    int32_t total = 0;
    for (auto& entry : accepted_) {
        const CCommAcceptedSocket* accepted = entry.second;
        if (!accepted->admitted_ && !accepted->pushed_out_) {
            ++total;
            ++(*per_address)[accepted->address_key_];
        }
    }
    return total;
}

bool CCommSocket::PushOutOldestUnadmitted(
    const std::unordered_map<std::string, int32_t>& per_address) {
    // Those that hold the most wait the longest: the oldest connection of
    // the busiest address goes, so that one who connects now can log on.
    std::string busiest;
    int32_t most = 0;
    for (auto& [key, count] : per_address) {
        if (count > most) {
            busiest = key;
            most = count;
        }
    }
    CCommAcceptedSocket* oldest = nullptr;
    for (auto& entry : accepted_) {
        CCommAcceptedSocket* accepted = entry.second;
        if (!accepted->admitted_ && !accepted->pushed_out_ && accepted->address_key_ == busiest &&
            (oldest == nullptr || accepted->accept_number_ < oldest->accept_number_)) {
            oldest = accepted;
        }
    }
    if (oldest == nullptr) {
        return false;
    }
    oldest->pushed_out_ = true;
    oldest->ForceClose();
    return true;
}

CCommSocket::Room CCommSocket::MakeRoomFor(const std::string& address, bool descriptors_taken) {
    const int32_t total_cap = timings_.max_unadmitted;
    const int32_t address_cap = timings_.max_unadmitted_per_address;
    if (total_cap <= 0 && address_cap <= 0 && !descriptors_taken) {
        return Room::kMade;
    }
    std::unordered_map<std::string, int32_t> per_address;
    const int32_t total = CountUnadmitted(&per_address);
    if (address_cap > 0 && per_address[address] >= address_cap) {
        return Room::kAddressFull;
    }
    if (!descriptors_taken && (total_cap <= 0 || total < total_cap)) {
        return Room::kMade;
    }
    // With every descriptor taken, a newcomer comes in only in the place of
    // one pushed out.
    return PushOutOldestUnadmitted(per_address) || !descriptors_taken ? Room::kMade : Room::kNoRoom;
}

void CCommSocket::OnOutOfDescriptors() {
    CCommSocketEventProcessor::OnOutOfDescriptors();
    // The clean-up listens again once the pushed-out connection is gone.
    CLockHold hold(accepted_lock_);
    std::unordered_map<std::string, int32_t> per_address;
    CountUnadmitted(&per_address);
    PushOutOldestUnadmitted(per_address);
}

bool CCommSocket::OnAccept(int socket, const CBrixString& address, int32_t port) {
    if (socket < 0 || !IsConnected() || !IsListening()) {
        return false;
    }
    const std::string key = CBrixString(address).GetAnsi();
    const bool descriptors_taken = bounds_ != nullptr && bounds_->IsFull(takes_kept_places_);
    Room room = Room::kNoRoom;
    if (!descriptors_taken || !bounds_->IsOverflowing()) {
        // Over a cap the connection is closed before it costs anything.
        CLockHold hold(accepted_lock_);
        room = MakeRoomFor(key, descriptors_taken);
    }
    if (room != Room::kMade) {
        if (room == Room::kNoRoom) {
            bounds_->NoteRefusal();
        }
        return false;
    }
    auto* accepted = new CCommAcceptedSocket(this, socket);
    accepted->accepted_at_ = SteadyMilliseconds();
    accepted->accept_number_ = ++accepts_;
    accepted->address_key_ = key;
    accepted->peer_address_ = address;
    accepted->peer_port_ = port;
    // The address the connection came in on, which a wildcard listener does
    // not know: the one its address check must find among this computer's.
    uint32_t local = 0;
    uint16_t local_port = 0;
    if (PlatformTcpLocalAddress(socket, &local, &local_port)) {
        accepted->local_address_ = CBrixString(FormatIPv4Address(local).c_str());
        accepted->local_port_ = local_port;
    }
    accepted->timings_ = timings_;
    accepted->authentication_required_ = authentication_required_.load();
    accepted->strict_ = strict_.load();
    accepted->router_ = router_.load();
    if (bounds_ != nullptr) {
        accepted->bounds_ = bounds_;
        accepted->requests_->SetServerBounds(bounds_);
        accepted->transaction_manager_.SetServerBounds(bounds_.get());
        bounds_->Register(accepted);
    }
    accepted->SetTransactionContextManager(manager_);
    PlatformTcpSetKeepAlive(socket, true);
    {
        CLockHold hold(accepted_lock_);
        accepted_[socket] = accepted;
    }
    if (!accepted->StartConnection(socket)) {
        // Never watched, so nothing else will end it.
        RemoveAcceptedSocket(accepted);
    }
    return true;
}

bool CCommSocket::RemoveAcceptedSocket(CCommAcceptedSocket* accepted) {
    CLockHold hold(accepted_lock_);
    auto found = accepted_.find(accepted->GetListenerKey());
    if (found == accepted_.end() || found->second != accepted) {
        return false;
    }
    accepted_.erase(found);
    ended_.push_back(accepted);
    OnAcceptedSocketRemoved(accepted);
    return true;
}

int32_t CCommSocket::GetAcceptedCount() {
    CLockHold hold(accepted_lock_);
    return static_cast<int32_t>(accepted_.size());
}

int32_t CCommSocket::GetUnadmittedCount() {
    CLockHold hold(accepted_lock_);
    int32_t count = 0;
    for (auto& entry : accepted_) {
        count += entry.second->admitted_ || entry.second->pushed_out_ ? 0 : 1;
    }
    return count;
}

bool CCommSocket::CloseAcceptedSockets() {
    // Clean-up must not destroy a connection this thread is closing.
    if (cleanup_timer_) {
        cleanup_timer_->Disable();
        cleanup_timer_->WaitForTick();
    }
    std::vector<CCommAcceptedSocket*> open;
    {
        CLockHold hold(accepted_lock_);
        for (auto& entry : accepted_) {
            open.push_back(entry.second);
        }
    }
    for (CCommAcceptedSocket* accepted : open) {
        accepted->Close();
    }
    ReturnClosedAcceptedSockets();
    return !open.empty();
}

void CCommSocket::CleanUpAcceptedSockets() {
    ReturnClosedAcceptedSockets();
    // Descriptors may have been freed meanwhile; if not, the next accept
    // finds out.
    ResumeAccepting();
    CloseUnadmitted();
}

void CCommSocket::CloseUnadmitted() {
    const int32_t deadline = timings_.admission_deadline;
    if (deadline <= 0) {
        return;
    }
    const int64_t now = SteadyMilliseconds();
    CLockHold hold(accepted_lock_);
    for (auto& entry : accepted_) {
        CCommAcceptedSocket* accepted = entry.second;
        if (!accepted->IsAdmitted() && now - accepted->accepted_at_ > deadline) {
            accepted->ForceClose();
        }
    }
}

void CCommSocket::ReturnClosedAcceptedSockets() {
    std::vector<CCommAcceptedSocket*> ended;
    {
        CLockHold hold(accepted_lock_);
        ended.swap(ended_);
    }
    for (CCommAcceptedSocket* accepted : ended) {
        delete accepted;
    }
}

void* CCommSocket::AllocateBuffer(int32_t length) {
    CCommTransactionContextManager* manager = manager_;
    return manager != nullptr ? manager->AllocateBuffer(length) : nullptr;
}

bool CCommSocket::FreeBuffer(void* buffer) {
    CCommTransactionContextManager* manager = manager_;
    return manager != nullptr && manager->FreeBuffer(buffer);
}

void CCommSocket::UpdateLastActivity() {
    CCommSocketEventProcessor::UpdateLastActivity();
}

bool CCommSocket::QueueReceivedBlock(uint8_t* buffer, int32_t length) {
    return processor_->QueueBlock(buffer, length);
}

bool CCommSocket::ProcessQueuedBlocks() {
    processor_->Process();
    return true;
}

void CCommSocket::SetConnected(bool connected) {
    CCommSocketEventProcessor::SetConnected(connected);
}

bool CCommSocket::IsLocalAddressValid() {
    // Every address of 127/8 is this computer's, though no interface lists
    // more than 127.0.0.1.
    return local_address_.IsEmpty() || IsLoopbackAddress(local_address_) ||
           IsLocalInterfaceAddress(local_address_);
}

bool CCommSocket::IsValidHeader(const void* header) {
    return ::IsValidHeader(header);
}

bool CCommSocket::OnDataReceived(uint8_t* buffer, int32_t length) {
    UpdateLastActivity();
    if (buffer == nullptr) {
        return false;
    }
    const bool sound = ProcessReceivedTransaction(buffer, length);
    AcknowledgeIfDue();
    return sound;
}

bool CCommSocket::IsRequestBoundFull() const {
    return requests_->IsFull(timings_.request_queue_count, timings_.request_queue_bytes);
}

bool CCommSocket::IsTakingTransactions() {
    return !IsReadingHeld();
}

void CCommSocket::ChargeRequest(CCommTransactionContext* context) {
    // Only a server bounds what its peers may ask at once.
    if (mode_ != kModeAccepted) {
        return;
    }
    context->ChargeTo(requests_, context->GetRequestLength());
    if (!IsReadingHeld() && IsRequestBoundFull()) {
        // No further byte is read: TCP holds the peer back until answers
        // make room.
        held_since_ = SteadyMilliseconds();
        SetReadingHeld(true);
    }
    if (bounds_ != nullptr) {
        bounds_->Enforce();
    }
}

int64_t CCommSocket::GetHeldForPeer() {
    return requests_->GetCountedBytes() + transaction_manager_.GetHeldBytes() + queued_for_peer_;
}

void CCommSocket::OnQueuedBytesChanged(int64_t delta) {
    // A queued reply is a copy besides the one kept until the peer
    // acknowledges it, and counts as such.
    queued_for_peer_ += delta;
    if (bounds_ != nullptr && mode_ == kModeAccepted) {
        bounds_->AddHeld(delta);
    }
}

void CCommSocket::GiveUpForServer() {
    given_up_by_server_ = true;
    ForceClose();
}

void CCommSocket::HoldBackForServer() {
    held_by_server_ = true;
    WakeIoThread();
}

void CCommSocket::UpdateReadingHold() {
    if (held_by_server_ && (bounds_ == nullptr || !bounds_->IsOverCeiling())) {
        held_by_server_ = false;
    }
    const bool hold = held_by_server_ || IsRequestBoundFull();
    if (hold == IsReadingHeld()) {
        return;
    }
    if (hold) {
        held_since_ = SteadyMilliseconds();
        SetReadingHeld(true);
        return;
    }
    SetReadingHeld(false);
    // What was received before the hold goes first; it may fill the bound
    // again.
    processor_->Process();
}

void CCommSocket::OnWake() {
    UpdateReadingHold();
}

void CCommSocket::OnTick() {
    processor_->OnTick();
    const int64_t now = SteadyMilliseconds();
    UpdateReadingHold();
    // Held back, the connection must see one of its requests answered within
    // the stall limit.
    if (IsReadingHeld() && timings_.send_stall_limit > 0 &&
        now - std::max(held_since_, requests_->GetLastGiven()) > timings_.send_stall_limit) {
        CloseSocket(kReasonRequestsStalled);
        return;
    }
    if (transaction_manager_.IsSequencing() && now >= next_query_) {
        next_query_ = now + timings_.query_period;
        transaction_manager_.OnTimer();
    }
    if (keeping_alive_ && now >= next_keep_alive_) {
        next_keep_alive_ = now + timings_.keep_alive_period;
        KeepAliveTick();
    }
    AcknowledgeIfDue();
}

bool CCommSocket::ReleaseHeldTransactions() {
    bool result = transaction_manager_.ReleaseAllHeld();
    CLockHold hold(accepted_lock_);
    for (auto& entry : accepted_) {
        result = entry.second->ReleaseHeldTransactions() || result;
    }
    return result;
}

bool CCommSocket::IsEncodedTransaction(const void* transaction) {
    return transaction != nullptr && TransactionHeader(transaction)->encode_flag != 0;
}

bool CCommSocket::DropUnsent(uint8_t* transaction, CCommTransactionContext* context) {
    const bool held = context != nullptr &&
                      (context->GetRequest() == transaction || context->GetReply() == transaction);
    if (!held) {
        FreeBuffer(transaction);
    }
    return false;
}

bool CCommSocket::SendTransaction(uint8_t* transaction, CCommTransactionContext** context,
                                  bool wait, CCommTransactionContext* partner) {
    if (transaction == nullptr || context == nullptr) {
        return false;
    }
    CCommTransactionContextManager* manager = manager_;
    // Usable, not "connected": the answer to a request that arrived while the
    // connection was being given up must still reach the peer; unless the
    // server's bounds gave it up, whose holdings must not grow meanwhile.
    if (manager == nullptr || !IsActive() || given_up_by_server_ ||
        TransactionHeader(transaction)->format != COMM_TRANSACTION_FORMAT) {
        return DropUnsent(transaction, *context);
    }
    CLockHold hold(send_lock_);
    const bool keep_alive = TransactionHeader(transaction)->type == COMM_TRANSACTION_3_KEEP_ALIVE;
    bool created = false;
    if (*context == nullptr) {
        *context = manager->CreateContext(transaction, true);
        if (*context == nullptr) {
            FreeBuffer(transaction);
            return false;
        }
        created = true;
    }
    CCommTransactionContext* sending = *context;
    const bool reply = TransactionHeader(transaction)->reply_flag != 0;
    if (reply) {
        sending->SetReply(transaction);
    } else {
        if (sending->GetRequest() != nullptr && sending->GetRequest() != transaction) {
            FreeBuffer(sending->GetRequest());
        }
        sending->SetRequest(transaction);
        if (sending->GetSocketId() == -1) {
            sending->SetSocketId(socket_id_);
        }
    }
    const bool numbered = transaction_manager_.PrepareSend(transaction);
    if (partner != nullptr) {
        sending->ChainAfter(partner);
    }
    uint8_t* wire = transaction;
    bool sent = true;
    if (IsEncodedTransaction(transaction) && TransactionHeader(transaction)->encoded_flag == 0) {
        wire = EncodeTransaction(manager->GetPool(), &send_compressor_, &send_cipher_, transaction,
                                 SendTime());
        if (wire == nullptr) {
            sent = false;
        } else if (reply) {
            sending->SetReply(wire);
        } else {
            sending->SetRequest(wire);
            FreeBuffer(transaction);
        }
    }
    if (sent) {
        if (!reply && wait) {
            sending->BeginWait();
        }
        StoreHeaderCrc(wire);
        const int32_t number = TransactionHeader(wire)->sequence_number;
        // The answer may arrive and release the context before the send
        // returns; its number is used up all the same.
        const int64_t id = sending->GetId();
        const int64_t length = GetTransactionLength(wire);
        // A request nobody waits for is released with its bytes once its
        // reply is handled, which may be before send() has returned: it goes
        // out from a copy of its own.
        const bool held = reply || sending->IsWaiting();
        uint8_t* copy = held ? nullptr : CopyTransaction(manager, wire, length);
        const uint8_t* bytes = held ? wire : copy;
        // A query's answer carries the acknowledgement a hold of our sends
        // may wait for.
        const bool asks =
            TransactionHeader(wire)->type == COMM_TRANSACTION_4_MISSING_TRANSACTION_QUERY;
        sent = bytes != nullptr &&
               (asks ? SendPastHold(bytes, length) : SendOverlapped(bytes, length));
        FreeBuffer(copy);
        if (sent && numbered) {
            transaction_manager_.RememberSent(id, number, length);
            // A peer that reads its replies but acknowledges none would have
            // them all kept for it.
            UpdateSendHold();
            if (bounds_ != nullptr) {
                bounds_->Enforce();
            }
            AskForAcknowledgementIfDue();
        }
    }
    if (!sent && created) {
        manager->ReleaseContext(sending);
        *context = nullptr;
    }
    // What we took while this went out could not be acknowledged meanwhile;
    // once it is due, the acknowledgement follows at once, ahead of any
    // sender waiting for the lock, instead of at a later tick.
    if (sent && !keep_alive) {
        AcknowledgeIfDue();
    }
    return sent;
}

bool CCommSocket::IsReadUnacknowledgedOverBound() {
    // Replies still queued count against the bound of unread ones; here
    // only those the network took.
    int64_t unread_bytes = 0;
    int32_t unread_count = 0;
    GetQueuedSends(&unread_bytes, &unread_count);
    return transaction_manager_.IsHeldOverBound(timings_.send_queue_bytes,
                                                timings_.send_queue_count, unread_bytes,
                                                unread_count);
}

void CCommSocket::UpdateSendHold() {
    if (mode_ != kModeAccepted) {
        return;
    }
    CLockHold hold(send_hold_lock_);
    HoldSends(IsReadUnacknowledgedOverBound());
}

void CCommSocket::AskForAcknowledgementIfDue() {
    // Asked past half the bound, the peer answers while the rest of it goes
    // out, and the sends seldom wait for it. The query is about no number,
    // which the peer holds nothing of: its answer is all we want.
    if (mode_ == kModeAccepted && transaction_manager_.IsAskDue(timings_.send_queue_bytes / 2,
                                                                timings_.send_queue_count / 2)) {
        SendMissingTransactionQuery(-1);
    }
}

void CCommSocket::AcknowledgeIfDue() {
    // The peer keeps what we took until we acknowledge it, and bounds that:
    // a client that takes much without sending anything says so itself. A
    // send under way is not waited for: its sender acknowledges once it is
    // done (see SendTransaction).
    if (mode_ != kModeClient || !transaction_manager_.IsAcknowledgementDue() ||
        !send_lock_.TryLock()) {
        return;
    }
    CLockHold hold(send_lock_, kAdoptLock);
    if (IsActive() && transaction_manager_.IsAcknowledgementDue()) {
        SendKeepAlive();
    }
}

bool CCommSocket::SendAndWait(uint8_t* transaction, CCommTransactionContext** context,
                              CCommTransactionContext* partner) {
    if (transaction == nullptr || context == nullptr) {
        return false;
    }
    *context = nullptr;
    CCommTransactionContextManager* manager = manager_;
    if (manager == nullptr || !IsActive()) {
        FreeBuffer(transaction);
        return false;
    }
    TransactionHeader(transaction)->reply_flag = 0;
    // Taken before the send, so that a quick reply does not wake the I/O
    // thread first.
    const bool reading = MayReadOwnReply() && BeginOwnReading();
    if (!SendTransaction(transaction, context, true, partner)) {
        if (reading) {
            EndOwnReading();
        }
        *context = nullptr;
        return false;
    }
    if (reading) {
        ReadOwnReply(*context, manager->GetReplyWaitSlice());
        EndOwnReading();
    }
    (*context)->WaitForReply();
    if (!manager->FinishWait(*context)) {
        *context = nullptr;
        return false;
    }
    return true;
}

bool CCommSocket::MayReadOwnReply() const {
    // Only a plain thread of a client: an I/O thread must not wait for a
    // peer, and a window's thread waits in slices that let it paint.
    return mode_ == kModeClient && !CCommIoThreads::IsIoThread() &&
           CCommReplyWaitPump::ForThisThread() == nullptr;
}

void CCommSocket::ReadOwnReply(CCommTransactionContext* context, int32_t limit_ms) {
    const int64_t end = SteadyMilliseconds() + limit_ms;
    // The reply wakes the context on this thread; the event's wait then
    // returns at once.
    while (!context->IsWoken()) {
        const int64_t left = end - SteadyMilliseconds();
        if (left <= 0 || ReadOwn(static_cast<int32_t>(left)) < 0) {
            break;
        }
    }
}

bool CCommSocket::SendWithoutReply(uint8_t* transaction) {
    CCommTransactionContext* context = GetTransactionContext(transaction);
    if (context == nullptr) {
        FreeBuffer(transaction);
        return false;
    }
    context->SetState(COMM_CONTEXT_NEW);
    if (!SendTransaction(transaction, &context, false, nullptr)) {
        manager_.load()->ReleaseContext(context);
        return false;
    }
    context->SetState(COMM_CONTEXT_FINISHED);
    return true;
}

bool CCommSocket::SendKeepAlive() {
    CCommTransactionContextManager* manager = manager_;
    uint8_t* keep_alive = manager != nullptr ? BuildKeepAlive(manager) : nullptr;
    return keep_alive != nullptr && SendWithoutReply(keep_alive);
}

bool CCommSocket::SendMissingTransactionQuery(int32_t sequence_number) {
    CCommTransactionContextManager* manager = manager_;
    uint8_t* query =
        manager != nullptr ? BuildMissingTransactionQuery(manager, sequence_number) : nullptr;
    CCommTransactionContext* context = nullptr;
    return query != nullptr && SendTransaction(query, &context, false, nullptr);
}

bool CCommSocket::SendContextReply(CCommTransactionContext* context) {
    if (context == nullptr || manager_ == nullptr || context->GetReply() == nullptr ||
        !IsActive()) {
        return false;
    }
    CLockHold hold(send_lock_);
    TransactionHeader(context->GetReply())->reply_flag = 1;
    CCommTransactionContext* sending = context;
    if (!SendTransaction(context->GetReply(), &sending, false, nullptr)) {
        return false;
    }
    // The reply is kept until the peer acknowledges it; the request it
    // answers goes now, as this side resends replies only. A connecting
    // side resends requests, which may be its own: it keeps them.
    if (!IsClientConnection()) {
        context->DropRequest();
    }
    // Answered, the request no longer counts against the bound: a held
    // connection may be read again. Settled first, as once finished the
    // context is the I/O thread's to release (on the peer's acknowledgement
    // or the close) and is not touched here again.
    const bool settled = context->Settle();
    context->SetState(COMM_CONTEXT_FINISHED);
    if (settled && IsReadingHeld() && !IsRequestBoundFull()) {
        WakeIoThread();
    }
    return true;
}

bool CCommSocket::ForwardTransaction(CCommTransactionContext* context, CCommSocket* target) {
    CCommTransactionContextManager* manager = manager_;
    if (context == nullptr || target == nullptr || manager == nullptr ||
        context->GetRequest() == nullptr) {
        return false;
    }
    const uint8_t* request = context->GetRequest();
    uint8_t* copy = manager->AllocateTransaction(GetTransactionLength(request));
    if (copy == nullptr || !CopyTransactionHeader(request, copy)) {
        FreeBuffer(copy);
        return context->ReplyUnsupported();
    }
    CCommTransactionHeader* header = TransactionHeader(copy);
    header->encoded_flag = 0;
    header->sequence_number = -1;
    header->resend_flag = 0;
    CCommTransactionContext* forwarded = nullptr;
    if (!target->SendAndWait(copy, &forwarded, context)) {
        return context->ReplyUnsupported();
    }
    const uint8_t* answer = forwarded->GetReply();
    uint8_t* reply = manager->AllocateReply(GetTransactionLength(answer), request);
    const bool copied = reply != nullptr && CopyTransactionHeader(answer, reply);
    if (copied) {
        TransactionHeader(reply)->encoded_flag = 0;
        TransactionHeader(reply)->sequence_number = -1;
        TransactionHeader(reply)->resend_flag = 0;
    }
    manager->ReleaseContext(forwarded);
    if (!copied) {
        FreeBuffer(reply);
        return context->ReplyUnsupported();
    }
    return context->SendReply(reply);
}

bool CCommSocket::ContinueWaiting(CCommTransactionContext*, int64_t waited_ms) {
    return IsActive() && waited_ms < timings_.reply_wait_limit;
}

void CCommSocket::OnWaitFinished(CCommTransactionContext*, bool) {}

bool CCommSocket::ProcessReceivedTransaction(uint8_t* buffer, int32_t length) {
    CCommTransactionContextManager* manager = manager_;
    if (manager == nullptr) {
        FreeBuffer(buffer);
        return false;
    }
    uint8_t* decoded = nullptr;
    if (!DecodeTransaction(manager->GetPool(), &receive_expander_, &receive_cipher_, buffer, length,
                           timings_.max_body_size, &decoded)) {
        return false;
    }
    // Readers see the body as it was written, without the cipher's padding.
    CCommTransactionHeader* header = TransactionHeader(decoded);
    if (header->encode_flag != 0 && header->plain_body_length >= 0 &&
        header->plain_body_length < header->body_length) {
        header->body_length = header->plain_body_length;
    }
    const CommSequenceResult sequence = transaction_manager_.OnReceived(decoded);
    if (sequence == CommSequenceResult::kViolation) {
        FreeBuffer(decoded);
        return false;
    }
    // What it carries may acknowledge replies our sends wait for.
    UpdateSendHold();
    if (sequence == CommSequenceResult::kDuplicate) {
        FreeBuffer(decoded);
        return true;
    }
    if (CCommTransactionContextManager::IsReplyTransaction(decoded)) {
        bool woken = false;
        CCommTransactionContext* context = manager->MatchReply(decoded, socket_id_, &woken);
        if (context == nullptr) {
            FreeBuffer(decoded);  // nobody waits for it any more
        } else if (!woken) {
            DispatchTransaction(context);
        }
        return true;
    }
    CCommTransactionContext* context = GetTransactionContext(decoded);
    if (context == nullptr) {
        FreeBuffer(decoded);
        return true;
    }
    context->SetState(COMM_CONTEXT_REQUEST_RECEIVED);
    DispatchTransaction(context);
    return true;
}

CCommTransactionContext* CCommSocket::GetTransactionContext(uint8_t* transaction) {
    CCommTransactionContextManager* manager = manager_;
    if (transaction == nullptr || manager == nullptr) {
        return nullptr;
    }
    if (CCommTransactionContextManager::IsReplyTransaction(transaction)) {
        bool woken = false;
        return manager->MatchReply(transaction, socket_id_, &woken);
    }
    CCommTransactionContext* context = manager->CreateContext(transaction, false);
    if (context != nullptr) {
        context->SetSocketId(socket_id_);
        context->SetListenerId(GetListenerSocketId());
        context->SetState(COMM_CONTEXT_REQUEST_RECEIVED);
    }
    return context;
}

bool CCommSocket::DispatchTransaction(CCommTransactionContext* context) {
    CCommTransactionContextManager* manager = manager_;
    if (context == nullptr || manager == nullptr) {
        return false;
    }
    if (HandleAuthenticationRequest(context) || HandleKeepAlive(context) ||
        HandleMissingTransactionQuery(context) || HandleMissingTransactionResult(context)) {
        return true;
    }
    if (!authenticated_) {
        manager->ReleaseContext(context);
        return false;
    }
    const bool request = context->GetState() == COMM_CONTEXT_REQUEST_RECEIVED;
    if (request && !IsConnected()) {
        if (!context->ReplyUnsupported()) {
            manager->ReleaseContext(context);
        }
        return true;
    }
    if (context->IsWaiting()) {
        context->Wake();
        return true;
    }
    if (request) {
        ChargeRequest(context);
    }
    CCommTransactionRouter* router = router_;
    if (router != nullptr && router->QueueOrRun(context)) {
        return true;
    }
    // Nobody handles it: a request is answered so that its sender stops
    // waiting.
    if (!request || !context->ReplyUnsupported()) {
        manager->ReleaseContext(context);
    }
    return false;
}

bool CCommSocket::HandleAuthenticationRequest(CCommTransactionContext* context) {
    if (context->GetTransactionType() != COMM_TRANSACTION_1_AUTHENTICATION_REQUEST ||
        context->GetReply() != nullptr) {
        return false;
    }
    CCommTransactionContextManager* manager = manager_;
    const CommAuthenticationVerdict verdict =
        CheckAuthenticationRequest(&authentication_, context->GetRequest(), strict_);
    if (verdict == CommAuthenticationVerdict::kRefused) {
        manager->ReleaseContext(context);
        return true;
    }
    uint8_t* reply = BuildAuthenticationResult(manager, context->GetRequest());
    if (reply == nullptr || !context->SendReply(reply)) {
        if (reply != nullptr && context->GetReply() != reply) {
            FreeBuffer(reply);
        }
        manager->ReleaseContext(context);
        return true;
    }
    if (verdict == CommAuthenticationVerdict::kAuthenticated) {
        authenticated_ = true;
        transaction_manager_.StartSequencing();
    }
    return true;
}

bool CCommSocket::HandleKeepAlive(CCommTransactionContext* context) {
    if (context->GetTransactionType() != COMM_TRANSACTION_3_KEEP_ALIVE ||
        context->GetReply() != nullptr) {
        return false;
    }
    manager_.load()->ReleaseContext(context);
    return true;
}

bool CCommSocket::HandleMissingTransactionQuery(CCommTransactionContext* context) {
    if (context->GetTransactionType() != COMM_TRANSACTION_4_MISSING_TRANSACTION_QUERY ||
        context->GetReply() != nullptr) {
        return false;
    }
    CCommTransactionContextManager* manager = manager_;
    int32_t number = -1;
    if (!ReadMissingTransactionQuery(context->GetRequest(), &number)) {
        manager->ReleaseContext(context);
        return true;
    }
    const int64_t held_id = transaction_manager_.FindSent(number);
    uint8_t* result =
        BuildMissingTransactionResult(manager, context->GetRequest(), number, held_id != -1);
    if (result == nullptr || !context->SendReply(result)) {
        if (result != nullptr && context->GetReply() != result) {
            FreeBuffer(result);
        }
        manager->ReleaseContext(context);
    }
    if (held_id != -1) {
        ResendHeld(manager, held_id);
    }
    return true;
}

bool CCommSocket::ResendHeld(CCommTransactionContextManager* manager, int64_t held_id) {
    // The thread that owns the held context may release it while we resend,
    // so only a copy taken under the manager's lock is touched here.
    CLockHold hold(send_lock_);
    uint8_t* copy = manager->CopyForResend(held_id, IsClientConnection());
    if (copy == nullptr) {
        return false;
    }
    // A held transaction keeps its number; one without is not ours to resend.
    if (transaction_manager_.PrepareSend(copy)) {
        FreeBuffer(copy);
        return false;
    }
    uint8_t* wire = copy;
    if (IsEncodedTransaction(copy) && TransactionHeader(copy)->encoded_flag == 0) {
        wire = EncodeTransaction(manager->GetPool(), &send_compressor_, &send_cipher_, copy,
                                 SendTime());
        FreeBuffer(copy);
        if (wire == nullptr) {
            return false;
        }
    }
    StoreHeaderCrc(wire);
    const bool sent = SendOverlapped(wire, GetTransactionLength(wire));
    FreeBuffer(wire);
    return sent;
}

bool CCommSocket::HandleMissingTransactionResult(CCommTransactionContext* context) {
    if (context->GetReplyType() != COMM_TRANSACTION_5_MISSING_TRANSACTION_RESULT) {
        return false;
    }
    int32_t number = -1;
    bool held = false;
    if (ReadMissingTransactionResult(context->GetReply(), &number, &held) && !held) {
        transaction_manager_.DropMissingEntry(number);
    }
    manager_.load()->ReleaseContext(context);
    return true;
}

CBrixString CCommSocket::GetAuthenticationToken() {
    return authentication_.BuildToken(CBrixString());
}

bool CCommSocket::CheckAuthenticationToken(const CBrixString& identity, const CBrixString& token) {
    return authentication_.CheckToken(token, identity);
}

bool CCommSocket::Authenticate() {
    authenticated_ = false;
    if (!authentication_required_) {
        authenticated_ = true;
        return true;
    }
    CCommTransactionContextManager* manager = manager_;
    if (manager == nullptr) {
        return false;
    }
    const CBrixString token = GetAuthenticationToken();
    if (token.GetLength() != CCommConnectionAuthenticationManager::kTokenLength) {
        return false;
    }
    uint8_t* request = BuildAuthenticationRequest(manager, GetAuthenticationIdentity(), token);
    if (request == nullptr) {
        return false;
    }
    authenticated_ = true;
    CCommTransactionContext* context = nullptr;
    bool accepted = false;
    if (SendAndWait(request, &context, nullptr)) {
        accepted = IsAuthenticationAccepted(context->GetReply(), strict_);
        manager->ReleaseContext(context);
    }
    if (accepted) {
        transaction_manager_.StartSequencing();
        keeping_alive_ = true;
    }
    authenticated_ = accepted;
    return accepted;
}

void CCommSocket::KeepAliveTick() {
    // A send under way is traffic enough; the I/O thread does not wait for
    // it.
    if (!send_lock_.TryLock()) {
        return;
    }
    CLockHold hold(send_lock_, kAdoptLock);
    const int64_t silent_ms = (GetCurrentFileTime() - GetLastActivity()) / kFileTimePerMs;
    if (IsActive() && silent_ms >= timings_.keep_alive_silence) {
        SendKeepAlive();
    }
}

CCommAcceptedSocket::CCommAcceptedSocket(CCommSocket* listener, int socket_handle)
    : listener_(listener), key_(socket_handle) {
    mode_ = kModeAccepted;
}

CCommAcceptedSocket::~CCommAcceptedSocket() {
    Teardown();
}

bool CCommAcceptedSocket::OnSocketClosed() {
    CCommSocket::OnSocketClosed();
    return listener_ != nullptr && listener_->RemoveAcceptedSocket(this);
}

bool CCommAcceptedSocket::IsEncodedTransaction(const void* transaction) {
    return listener_ != nullptr ? listener_->IsEncodedTransaction(transaction)
                                : CCommSocket::IsEncodedTransaction(transaction);
}

CCommSocketClient::~CCommSocketClient() {
    Teardown();
}
