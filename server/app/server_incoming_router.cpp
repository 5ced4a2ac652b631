#include "server/app/server_incoming_router.h"

#include <algorithm>
#include <array>
#include <chrono>

#include "admin_protocol/admin_account_layouts.h"
#include "client_protocol/client_session_layouts.h"
#include "foundation/time/steady_time.h"
#include "server/app/account_name_key.h"
#include "server/app/password_hash.h"
#include "server/app/request_reply.h"
#include "server/app/server_database_manager.h"
#include "server/app/server_events.h"
#include "server/app/server_interface.h"
#include "server/app/session_transactions.h"
#include "transport/comm_socket.h"
#include "transport/transaction_context.h"
#include "transport/transaction_context_manager.h"
#include "transport/transaction_header.h"

namespace {

using Gate = CKorvaneServerIncomingRouter::Gate;

bool PassesGate(Gate gate, CKorvaneServerListenerKind listener,
                const CKorvaneServerRequestSession& session) {
    const bool client = listener == CKorvaneServerListenerKind::kClient;
    const bool administrator = listener == CKorvaneServerListenerKind::kAdministrator;
    const bool user_session = client && session.kind == CKorvaneServerRequestSession::kUser;
    const bool administrator_session =
        administrator && session.kind == CKorvaneServerRequestSession::kAdministrator;
    switch (gate) {
        case Gate::kClientLogOn:
            return client;
        case Gate::kAdministratorLogOn:
            return administrator;
        case Gate::kUser:
            return user_session;
        case Gate::kUserOrAdministrator:
            return user_session || administrator_session;
        case Gate::kAdministrator:
            return administrator_session;
        case Gate::kAccountEditor:
            return administrator_session && session.administrator_full_rights;
    }
    return false;
}

// A user acts only for itself: the header names the connection's account.
bool NamesSessionUser(const CCommTransactionContext* context,
                      const CKorvaneServerRequestSession& session) {
    return session.kind != CKorvaneServerRequestSession::kUser ||
           TransactionHeader(context->GetRequest())->logged_in_user_id == session.user_id;
}

}  // namespace

CKorvaneServerIncomingRouter::CKorvaneServerIncomingRouter(
    CKorvaneServerInterface* server, CKorvaneServerDatabaseInterfaceManager* database_manager)
    : server_(server),
      database_manager_(database_manager),
      throttle_(server != nullptr ? server->GetRunSettings().limits.log_on_throttle
                                  : CLogOnThrottleSettings()) {
    // No handler here waits for a peer, so a small request that finds
    // nothing queued may be routed on the I/O thread that received it (see
    // MayRunInline for which).
    SetInlineLimit(kSmallRequest);
    if (server_ != nullptr) {
        server_->GetUserManager().SetLogOnSaveScheduler([this] { ScheduleUsersSave(); });
        saves_through_pool_ = true;
    }
}

CKorvaneServerIncomingRouter::~CKorvaneServerIncomingRouter() {
    // No request may reach the handlers while this object is taken apart.
    Shutdown();
}

bool CKorvaneServerIncomingRouter::ProcessTransaction(CCommTransactionContext* context) {
    if (database_manager_ == nullptr || server_ == nullptr || context == nullptr) {
        return false;
    }
    const int32_t connection_id = context->GetSocketId();
    LogOnCheck check;
    const bool checked = TakeLogOnCheck(context->GetId(), &check);
    if (checked && check.gone) {
        // Nobody is left to answer; the caller lets go of the log-on.
        DropConnection(connection_id);
        return false;
    }
    if (!checked) {
        // A connection's requests wait behind its own log-on only.
        auto parked = parked_.find(connection_id);
        if (parked != parked_.end()) {
            parked->second.push_back(context);
            return true;
        }
        const LogOnStart check_start = StartLogOnCheck(context);
        switch (check_start) {
            case LogOnStart::kStarted:
                parked_[connection_id];
                return true;
            case LogOnStart::kThrottled:
            case LogOnStart::kRefused:
                // Its address's or account's failures would hold it back too
                // long, too many held-back attempts wait already, or the
                // server is stopping: this one is refused at once, unchecked.
                RefuseConnection(context, check_start == LogOnStart::kThrottled);
                return false;
            case LogOnStart::kNotLogOn:
                break;
        }
    }
    checked_hash_ = checked && check.matched ? &check.hash : nullptr;
    checked_refused_ = checked && !check.matched;
    checked_address_ = checked ? &check.address : nullptr;
    checked_account_ = checked ? &check.account : nullptr;
    const bool result = RouteTransaction(context);
    checked_hash_ = nullptr;
    checked_refused_ = false;
    checked_address_ = nullptr;
    checked_account_ = nullptr;
    check.hash.ZeroBuffer();
    if (checked) {
        ResumeConnection(connection_id);
    }
    return result;
}

bool CKorvaneServerIncomingRouter::MayRunInline(CCommTransactionContext* context) {
    // Only what is passed straight on to the dispatcher, which waits for
    // nothing. What is answered here may hash a password (a new account or
    // password), save the users file or wait for the database's lock through
    // a long request or a backup, and would stall every connection of the I/O
    // thread meanwhile.
    return FindRoute(context->GetTransactionType()) == nullptr;
}

bool CKorvaneServerIncomingRouter::RouteTransaction(CCommTransactionContext* context) {
    bool result = false;
    if (ProcessServerTransaction(context, &result)) {
        return result;
    }
    return ProcessSessionTransaction(context);
}

void CKorvaneServerIncomingRouter::Shutdown() {
    // Checks still running finish and find the router stopped; waiting ones
    // are let go unrun, and a waiting save of the users file is made now.
    log_on_checks_.Stop();
    CCommTransactionRouter::Shutdown();
    // No log-on runs any more: the users file is saved at once from now on.
    // Only the first time: by a later call the server may be taken apart.
    if (saves_through_pool_) {
        saves_through_pool_ = false;
        server_->GetUserManager().SetLogOnSaveScheduler(nullptr);
    }
    for (auto& [connection_id, waiting] : parked_) {
        for (CCommTransactionContext* context : waiting) {
            ReleaseContext(context->GetId());
        }
    }
    parked_.clear();
}

CKorvaneServerIncomingRouter::LogOnStart CKorvaneServerIncomingRouter::StartLogOnCheck(
    CCommTransactionContext* context) {
    const int32_t type = context->GetTransactionType();
    const CKorvaneServerListenerKind listener = GetListenerKind(context);
    CBrixString name;
    CBrixString password;
    CBrixString hash;
    // Only a log-on its listener takes is checked; any other is refused by
    // its route as before.
    if (type == COMM_TRANSACTION_27_CLIENT_LOGIN &&
        listener == CKorvaneServerListenerKind::kClient &&
        ReadRequestBody(context, kLoginRequest, name, password)) {
        hash = server_->GetUserManager().GetLogOnHash(name);
    } else if (type == COMM_TRANSACTION_23_ADMIN_LOGIN &&
               listener == CKorvaneServerListenerKind::kAdministrator &&
               ReadRequestBody(context, kAdminTexts, name, password)) {
        hash = server_->GetAdminManager().GetLogOnHash(name);
    } else {
        return LogOnStart::kNotLogOn;
    }
    const int64_t id = context->GetId();
    std::string address = PeerAddressOf(context->GetSocketId());
    std::string account = ThrottleAccount(type, name);
    // After failures of its account from its address, an attempt waits its
    // turn first.
    const int64_t delay = throttle_.ReserveAttempt(address, account, SteadyMilliseconds());
    if (delay < 0) {
        password.ZeroBuffer();
        return LogOnStart::kThrottled;
    }
    const bool submitted = log_on_checks_.Submit(
        [this, context, id, hash, password, address, account](bool run) mutable {
            if (run) {
                LogOnCheck check;
                // A connection that closed while its check waited costs no
                // hash: a burst of abandoned log-ons drains at once.
                check.gone = !IsConnectionOpen(context->GetSocketId());
                check.matched = !check.gone && CPasswordHasher::Verify(hash, password);
                check.hash = hash;
                check.address = address;
                check.account = account;
                std::lock_guard<std::mutex> hold(checks_lock_);
                checks_[id] = check;
            }
            password.ZeroBuffer();
            // Back to the router, which answers it and goes on with the
            // connection's later requests.
            context->SetState(COMM_CONTEXT_REQUEST_RECEIVED);
            if (!run || !QueueContext(context)) {
                {
                    std::lock_guard<std::mutex> hold(checks_lock_);
                    checks_.erase(id);
                }
                ReleaseContext(id);
            }
        },
        delay);
    password.ZeroBuffer();
    return submitted ? LogOnStart::kStarted : LogOnStart::kRefused;
}

std::string CKorvaneServerIncomingRouter::ThrottleAccount(int32_t type, const CBrixString& name) {
    // Users and administrators are accounts apart, letter case aside.
    const char kind = type == COMM_TRANSACTION_23_ADMIN_LOGIN ? 'a' : 'u';
    return kind + std::to_string(GetAccountNameKey(name));
}

std::string CKorvaneServerIncomingRouter::LogOnAccountOf(CCommTransactionContext* context) {
    const int32_t type = context->GetTransactionType();
    CBrixString name;
    CBrixString password;
    const bool read = type == COMM_TRANSACTION_23_ADMIN_LOGIN
                          ? ReadRequestBody(context, kAdminTexts, name, password)
                          : ReadRequestBody(context, kLoginRequest, name, password);
    password.ZeroBuffer();
    return read ? ThrottleAccount(type, name) : std::string();
}

bool CKorvaneServerIncomingRouter::TakeLogOnCheck(int64_t context_id, LogOnCheck* check) {
    std::lock_guard<std::mutex> hold(checks_lock_);
    auto found = checks_.find(context_id);
    if (found == checks_.end()) {
        return false;
    }
    *check = found->second;
    found->second.hash.ZeroBuffer();
    checks_.erase(found);
    return true;
}

std::string CKorvaneServerIncomingRouter::PeerAddressOf(int32_t connection_id) {
    CCommTransactionContextManager* manager = GetTransactionContextManager();
    if (manager == nullptr) {
        return std::string();
    }
    CBrixString address = manager->GetPeerAddress(connection_id);
    return address.GetAnsi();
}

void CKorvaneServerIncomingRouter::ResumeConnection(int32_t connection_id) {
    auto parked = parked_.find(connection_id);
    if (parked == parked_.end()) {
        return;
    }
    std::deque<CCommTransactionContext*> waiting = std::move(parked->second);
    parked_.erase(parked);
    // In arrival order; a further log-on among them parks the rest again.
    for (CCommTransactionContext* context : waiting) {
        const int64_t id = context->GetId();
        if (!ProcessTransaction(context)) {
            ReleaseContext(id);
        }
    }
}

void CKorvaneServerIncomingRouter::DropConnection(int32_t connection_id) {
    auto parked = parked_.find(connection_id);
    if (parked == parked_.end()) {
        return;
    }
    for (CCommTransactionContext* context : parked->second) {
        ReleaseContext(context->GetId());
    }
    parked_.erase(parked);
}

bool CKorvaneServerIncomingRouter::IsConnectionOpen(int32_t connection_id) {
    CCommTransactionContextManager* manager = GetTransactionContextManager();
    return manager != nullptr && manager->GetSocketManager()->IsSocketActive(connection_id);
}

std::string CKorvaneServerIncomingRouter::FailedLogOnAccount(
    CCommTransactionContext* context) const {
    return checked_account_ != nullptr ? *checked_account_ : LogOnAccountOf(context);
}

void CKorvaneServerIncomingRouter::NoteLogOnOutcome(int32_t connection_id,
                                                    const std::string& account, bool accepted) {
    CCommTransactionContextManager* manager = GetTransactionContextManager();
    if (accepted) {
        failed_log_ons_.erase(connection_id);
        if (manager != nullptr) {
            manager->AdmitConnection(connection_id);
        }
        return;
    }
    // Counted against the account and address even when the connection is
    // gone already.
    throttle_.NoteFailure(
        checked_address_ != nullptr ? *checked_address_ : PeerAddressOf(connection_id), account,
        SteadyMilliseconds());
    if (++failed_log_ons_[connection_id] < max_failed_log_ons_) {
        return;
    }
    // Guessing passwords costs a new connection every few tries.
    failed_log_ons_.erase(connection_id);
    if (manager != nullptr) {
        manager->CloseConnectionById(connection_id);
    }
}

void CKorvaneServerIncomingRouter::RefuseConnection(CCommTransactionContext* context,
                                                    bool throttled) {
    const int32_t connection_id = context->GetSocketId();
    if (throttled) {
        NoteThrottledAddress(PeerAddressOf(connection_id));
    }
    // An answer could only say "wrong name or password", also to a right
    // one: the connection is refused instead, as a screened peer's is.
    CCommTransactionContextManager* manager = GetTransactionContextManager();
    if (manager != nullptr) {
        manager->CloseConnectionById(connection_id);
    }
}

void CKorvaneServerIncomingRouter::NoteThrottledAddress(const std::string& address) {
    const int64_t now = SteadyMilliseconds();
    // Once a minute per address: a flood of attempts must not flood the log.
    if (refusals_logged_.size() >= kRefusalsLoggedSweepSize) {
        std::erase_if(refusals_logged_, [now](const auto& entry) {
            return now - entry.second >= CLogOnThrottle::kMinuteMs;
        });
    }
    auto logged = refusals_logged_.find(address);
    if (logged == refusals_logged_.end() || now - logged->second >= CLogOnThrottle::kMinuteMs) {
        refusals_logged_[address] = now;
        ReportServerEventWithCause(kServerEventLogOnsRefused, address);
    }
}

void CKorvaneServerIncomingRouter::ScheduleUsersSave() {
    if (users_save_pending_.exchange(true)) {
        return;
    }
    // Stopping runs the job unrun: the save is made then all the same.
    const bool submitted = log_on_checks_.Submit([this](bool) {
        users_save_pending_ = false;
        server_->GetUserManager().SaveUsers();
    });
    if (!submitted) {
        users_save_pending_ = false;
        server_->GetUserManager().SaveUsers();
    }
}

void CKorvaneServerIncomingRouter::ReleaseContext(int64_t context_id) {
    CCommTransactionContextManager* manager = GetTransactionContextManager();
    if (manager != nullptr) {
        manager->ReleaseContextByID(context_id);
    }
}

CKorvaneServerListenerKind CKorvaneServerIncomingRouter::GetListenerKind(
    CCommTransactionContext* context) {
    // Recorded when the request arrived; its connection may be gone by now.
    const int32_t listener = context->GetListenerId();
    if (listener == -1) {
        return CKorvaneServerListenerKind::kUnknown;
    }
    if (listener == server_->GetClientListener().GetSocketId()) {
        return CKorvaneServerListenerKind::kClient;
    }
    if (listener == server_->GetAdministratorListener().GetSocketId()) {
        return CKorvaneServerListenerKind::kAdministrator;
    }
    return CKorvaneServerListenerKind::kUnknown;
}

bool CKorvaneServerIncomingRouter::MayEditAccounts(
    const CKorvaneServerRequestSession& session) const {
    const int32_t holder = server_->GetAdministrationLockHolder();
    return holder == -1 || holder == session.connection_id;
}

bool CKorvaneServerIncomingRouter::ProcessServerTransaction(CCommTransactionContext* context,
                                                            bool* result) {
    *result = false;
    if (context == nullptr || context->GetRequest() == nullptr || server_ == nullptr) {
        return false;
    }
    const Route* route = FindRoute(context->GetTransactionType());
    if (route == nullptr) {
        return false;
    }
    const CKorvaneServerRequestSession session = FindRequestSession(*server_, context);
    if (!PassesGate(route->gate, GetListenerKind(context), session) ||
        !NamesSessionUser(context, session) ||
        (route->edits_accounts && !MayEditAccounts(session))) {
        *result = SendRefusal(context, route->refusal);
        return true;
    }
    *result = route->handle(*this, context, session);
    return true;
}

bool CKorvaneServerIncomingRouter::ProcessSessionTransaction(CCommTransactionContext* context) {
    if (database_manager_ == nullptr || context == nullptr || context->GetRequest() == nullptr) {
        return false;
    }
    // Log-on, log-off and the password change pass ProcessServerTransaction's
    // gate and are answered there; whatever comes here is the database's.
    return database_manager_->ForwardRequest(context);
}

namespace {

using Router = CKorvaneServerIncomingRouter;
using Handle = bool (*)(Router&, CCommTransactionContext*, const CKorvaneServerRequestSession&);

// The handlers that act on the request alone, and those that also need the
// sender's session, called alike from the table.
template <bool (Router::*kHandler)(CCommTransactionContext*)>
bool Call(Router& router, CCommTransactionContext* context, const CKorvaneServerRequestSession&) {
    return (router.*kHandler)(context);
}
template <bool (Router::*kHandler)(CCommTransactionContext*, const CKorvaneServerRequestSession&)>
bool CallWithSession(Router& router, CCommTransactionContext* context,
                     const CKorvaneServerRequestSession& session) {
    return (router.*kHandler)(context, session);
}

// Refusals whose replies carry more than a status.
bool RefuseAdministratorLogOn(CCommTransactionContext* context) {
    uint8_t may_edit = 0;
    int32_t refused = kAdministratorLogOnRefused;
    return SendLayoutReply(context, COMM_TRANSACTION_24_ADMIN_LOGIN_RESULT, kAdminLoginResult,
                           may_edit, refused);
}
bool RefuseClientLogOn(CCommTransactionContext* context) {
    // Only the administrator listener refuses a user's log-on unchecked:
    // the reply says where it came, so that a console there tells it from
    // a wrong password.
    int32_t refused = kUserLogOnRefused;
    int64_t user_id = -1;
    CBrixString full_name = kLoginRefusedAtAdministratorPort;
    return SendLayoutReply(context, COMM_TRANSACTION_29_CLIENT_LOGIN_RESULT, kLoginReply, refused,
                           user_id, full_name);
}
template <int32_t kReplyType, int32_t kFailed>
bool RefuseAdd(CCommTransactionContext* context) {
    int64_t id = -1;
    int32_t failed = kFailed;
    return SendLayoutReply(context, kReplyType, kAdminAddResult, id, failed);
}

}  // namespace

const CKorvaneServerIncomingRouter::Route* CKorvaneServerIncomingRouter::FindRoute(int32_t type) {
    // Every request type the router answers itself, with who may send it and
    // how a refusal is answered. Any other type goes to the dispatcher.
    static constexpr auto kRoutes = [] {
        using R = CKorvaneServerIncomingRouter;
        constexpr CRequestRefusal kBoolean = RefuseWithBoolean();
        constexpr bool kEditsAccounts = true;
        std::array<Route, 30> table{{
            {COMM_TRANSACTION_23_ADMIN_LOGIN, Gate::kAdministratorLogOn,
             &Call<&R::OnAdministratorLogOn>, RefuseWith(&RefuseAdministratorLogOn)},
            {COMM_TRANSACTION_27_CLIENT_LOGIN, Gate::kClientLogOn, &Call<&R::OnClientLogOn>,
             RefuseWith(&RefuseClientLogOn)},
            {COMM_TRANSACTION_30_CLIENT_LOGOUT, Gate::kUser, &CallWithSession<&R::OnClientLogOff>,
             kBoolean},
            {COMM_TRANSACTION_62_CHANGE_PASSWORD, Gate::kUser,
             &CallWithSession<&R::OnChangePassword>, kBoolean},
            {COMM_TRANSACTION_59_GET_GLOBAL_OPTIONS, Gate::kUserOrAdministrator,
             &Call<&R::OnGetGlobalOptions>,
             RefuseWithEmptyReply(COMM_TRANSACTION_60_GET_GLOBAL_OPTIONS_RESULT)},
            {COMM_TRANSACTION_36_ADD_ADMINISTRATOR, Gate::kAccountEditor,
             &Call<&R::OnAddAdministrator>, kBoolean, kEditsAccounts},
            {COMM_TRANSACTION_37_UPDATE_ADMINISTRATOR, Gate::kAccountEditor,
             &Call<&R::OnUpdateAdministrator>, kBoolean, kEditsAccounts},
            {COMM_TRANSACTION_38_DELETE_ADMINISTRATOR, Gate::kAccountEditor,
             &Call<&R::OnDeleteAdministrator>, kBoolean, kEditsAccounts},
            {COMM_TRANSACTION_33_GET_SERVER_PROPERTIES, Gate::kAdministrator,
             &Call<&R::OnGetServerProperties>,
             RefuseWithEmptyReply(COMM_TRANSACTION_34_GET_SERVER_PROPERTIES_RESULT)},
            {COMM_TRANSACTION_39_GET_ADMINISTRATORS, Gate::kAdministrator,
             &Call<&R::OnGetAdministrators>,
             RefuseWithEmptyReply(COMM_TRANSACTION_40_GET_ADMINISTRATORS_RESULT)},
            {COMM_TRANSACTION_44_GET_TIME_SYNCHRONIZATION, Gate::kAdministrator,
             &Call<&R::OnGetTimeSynchronization>, kBoolean},
            {COMM_TRANSACTION_45_SET_TIME_SYNCHRONIZATION, Gate::kAdministrator,
             &Call<&R::OnSetTimeSynchronization>, kBoolean},
            {COMM_TRANSACTION_46_GET_DATABASE_USERS, Gate::kAdministrator,
             &Call<&R::OnGetDatabaseUsers>,
             RefuseWithEmptyReply(COMM_TRANSACTION_47_GET_DATABASE_USERS_RESULT)},
            {COMM_TRANSACTION_48_GET_USERS, Gate::kAdministrator, &Call<&R::OnGetUsers>,
             RefuseWithEmptyReply(COMM_TRANSACTION_49_GET_USERS_RESULT)},
            {COMM_TRANSACTION_50_ADD_USER, Gate::kAdministrator, &Call<&R::OnAddUser>,
             RefuseWith(&RefuseAdd<COMM_TRANSACTION_51_ADD_USER_RESULT, kAddUserFailed>),
             kEditsAccounts},
            {COMM_TRANSACTION_52_UPDATE_USER, Gate::kAdministrator, &Call<&R::OnUpdateUser>,
             kBoolean, kEditsAccounts},
            {COMM_TRANSACTION_53_DELETE_USER, Gate::kAdministrator, &Call<&R::OnDeleteUser>,
             kBoolean, kEditsAccounts},
            {COMM_TRANSACTION_54_SET_USER_ASSIGNMENTS, Gate::kAdministrator,
             &Call<&R::OnSetUserAssignments>, kBoolean},
            {COMM_TRANSACTION_55_SET_USER_GROUP, Gate::kAdministrator, &Call<&R::OnSetUserGroup>,
             kBoolean, kEditsAccounts},
            {COMM_TRANSACTION_56_FORCE_USER_LOGOUT, Gate::kAdministrator,
             &Call<&R::OnForceUserLogOff>, kBoolean},
            {COMM_TRANSACTION_57_ACQUIRE_ADMINISTRATION_LOCK, Gate::kAdministrator,
             &CallWithSession<&R::OnAcquireAdministrationLock>, kBoolean},
            {COMM_TRANSACTION_58_RELEASE_ADMINISTRATION_LOCK, Gate::kAdministrator,
             &CallWithSession<&R::OnReleaseAdministrationLock>, kBoolean},
            {COMM_TRANSACTION_61_SET_GLOBAL_OPTIONS, Gate::kAdministrator,
             &Call<&R::OnSetGlobalOptions>, kBoolean},
            {COMM_TRANSACTION_65_GET_GROUPS, Gate::kAdministrator, &Call<&R::OnGetGroups>,
             RefuseWithEmptyReply(COMM_TRANSACTION_66_GET_GROUPS_RESULT)},
            {COMM_TRANSACTION_67_ADD_GROUP, Gate::kAdministrator, &Call<&R::OnAddGroup>,
             RefuseWith(&RefuseAdd<COMM_TRANSACTION_68_ADD_GROUP_RESULT, kGroupFailed>)},
            {COMM_TRANSACTION_69_DELETE_GROUP, Gate::kAdministrator, &Call<&R::OnDeleteGroup>,
             kBoolean},
            {COMM_TRANSACTION_70_UPDATE_GROUP, Gate::kAdministrator, &Call<&R::OnUpdateGroup>,
             kBoolean},
            {COMM_TRANSACTION_71_COPY_GROUP, Gate::kAdministrator, &Call<&R::OnCopyGroup>,
             RefuseWithStatus(COMM_TRANSACTION_72_COPY_GROUP_RESULT, kGroupFailed)},
            {COMM_TRANSACTION_73_GET_POLICY, Gate::kAdministrator, &Call<&R::OnGetPolicy>,
             RefuseWithEmptyReply(COMM_TRANSACTION_74_GET_POLICY_RESULT)},
            {COMM_TRANSACTION_75_SET_POLICY, Gate::kAdministrator, &Call<&R::OnSetPolicy>,
             kBoolean},
        }};
        std::sort(table.begin(), table.end(),
                  [](const Route& a, const Route& b) { return a.type < b.type; });
        return table;
    }();
    static_assert(
        [] {
            for (size_t i = 1; i < kRoutes.size(); ++i) {
                if (kRoutes[i - 1].type >= kRoutes[i].type) {
                    return false;
                }
            }
            return true;
        }(),
        "a request type is routed twice");
    const auto it = std::lower_bound(kRoutes.begin(), kRoutes.end(), type,
                                     [](const Route& route, int32_t t) { return route.type < t; });
    return it != kRoutes.end() && it->type == type ? &*it : nullptr;
}

bool CKorvaneServerIncomingRouter::OnGetServerProperties(CCommTransactionContext* context) {
    return database_manager_->ReplyServerProperties(context);
}
