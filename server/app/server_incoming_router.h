#pragma once

#include <atomic>
#include <cstdint>

#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>

#include "foundation/text/brix_string.h"
#include "server/app/log_on_check_pool.h"
#include "server/app/log_on_throttle.h"
#include "server/app/request_reply.h"
#include "server/app/request_session.h"
#include "transport/comm_transaction_router.h"

class CCommTransactionContext;
class CKorvaneServerDatabaseInterfaceManager;
class CKorvaneServerInterface;

// Results of the administrator log-on.
enum : int32_t {
    kAdministratorLogOnAccepted = 0,
    kAdministratorLogOnAlreadyBound = 1,
    kAdministratorLogOnRefused = 2,
};

// Results of adding a user.
enum : int32_t {
    kAddUserDone = 0,
    kAddUserNameInUse = 1,
    kAddUserFailed = 3,
};

// Results of adding and copying a group.
enum : int32_t {
    kGroupDone = 0,
    kGroupNameInUse = 1,
    kGroupFailed = 2,
};

// Which listener a request's connection was accepted by.
enum class CKorvaneServerListenerKind { kUnknown, kClient, kAdministrator };

// The one router of both listeners. On its own thread, one request at a
// time in arrival order, it answers the server-level requests itself (log-on
// and log-off of users and administrators, the administration lock,
// accounts, groups, policies, global options, server properties, the
// clock-synchronisation option) and forwards every other request to the
// database interface manager.
//
// Who may send what: a user log-on only on the client listener, an
// administrator log-on only on the administrator listener; the log-off, the
// password change and the global options only from a connection with a
// session; every administrator request only on the administrator listener
// from a connection bound to a logged-on administrator, and the changes of
// administrator accounts only from one that may edit them. A refused request
// is answered with its own reply type and that reply's refusal; a user's
// request whose header names another user is refused alike.
class CKorvaneServerIncomingRouter : public CCommTransactionRouter {
public:
    CKorvaneServerIncomingRouter(CKorvaneServerInterface* server,
                                 CKorvaneServerDatabaseInterfaceManager* database_manager);
    ~CKorvaneServerIncomingRouter() override;
    CKorvaneServerIncomingRouter(const CKorvaneServerIncomingRouter&) = delete;
    CKorvaneServerIncomingRouter& operator=(const CKorvaneServerIncomingRouter&) = delete;

    bool HandleRequest(CCommTransactionContext* context) override {
        return ProcessTransaction(context);
    }
    // Requests for the database dispatcher only; the router's own stay on
    // its thread.
    bool MayRunInline(CCommTransactionContext* context) override;
    // Stops the log-on checks, then the thread; requests still waiting
    // behind a log-on are let go.
    void Shutdown() override;

    // Failed log-ons a connection may make; the one after the last is
    // answered and the connection closed.
    static constexpr int32_t kDefaultMaxFailedLogOns = 3;
    void SetMaxFailedLogOns(int32_t count) { max_failed_log_ons_ = count < 1 ? 1 : count; }
    // After failed log-ons of an account from a peer address, its further
    // attempts from there wait increasingly long before their passwords are
    // checked; many failures from one address refuse its attempts for a
    // while. Set before the first request.
    void SetLogOnThrottle(const CLogOnThrottleSettings& settings) {
        throttle_.SetSettings(settings);
    }

    bool ProcessTransaction(CCommTransactionContext* context);
    // False when the type is not a server-level one; otherwise *result holds
    // what its handler returned.
    virtual bool ProcessServerTransaction(CCommTransactionContext* context, bool* result);
    virtual bool ProcessSessionTransaction(CCommTransactionContext* context);

    // The listener that accepted the context's connection.
    CKorvaneServerListenerKind GetListenerKind(CCommTransactionContext* context);

    // Who may send a server-level request.
    enum class Gate {
        // Log-on: anyone, on its own listener.
        kClientLogOn,
        kAdministratorLogOn,
        // A user logged on over this client connection.
        kUser,
        // A user on the client listener, or an administrator on the
        // administrator listener.
        kUserOrAdministrator,
        // An administrator logged on over this administrator connection.
        kAdministrator,
        // One that may also edit administrator accounts.
        kAccountEditor,
    };

private:
    // A request type the router answers itself: who may send it, its
    // handler, and how it is refused.
    struct Route {
        int32_t type;
        Gate gate;
        bool (*handle)(CKorvaneServerIncomingRouter& router, CCommTransactionContext* context,
                       const CKorvaneServerRequestSession& session);
        CRequestRefusal refusal;
        // It changes user or administrator accounts: refused while another
        // administrator's connection holds the account-edit lock (57).
        bool edits_accounts = false;
    };
    // True unless another connection holds the account-edit lock.
    bool MayEditAccounts(const CKorvaneServerRequestSession& session) const;
    // The route of a type; null for a type the dispatcher answers.
    static const Route* FindRoute(int32_t type);

    // Log-on passwords are checked on the pool. While a connection's check
    // runs, its later requests wait in parked_ and are handled, in order,
    // once the log-on is answered; other connections are not held up.
    // Throttled: refused for the failures of its address or account.
    enum class LogOnStart { kNotLogOn, kStarted, kRefused, kThrottled };
    // A finished check: whether the password matched, the hash it was
    // checked against, and the peer address and throttle account of the
    // log-on; gone when the connection had closed before its turn, so
    // nothing was checked.
    struct LogOnCheck {
        bool gone = false;
        bool matched = false;
        CBrixString hash;
        std::string address;
        std::string account;
    };

    LogOnStart StartLogOnCheck(CCommTransactionContext* context);
    // The account a log-on of type names, as the throttle keys it.
    static std::string ThrottleAccount(int32_t type, const CBrixString& name);
    // The throttle account of a log-on request; empty when it names none.
    static std::string LogOnAccountOf(CCommTransactionContext* context);
    // The outcome of the context's finished check; false when it had none.
    bool TakeLogOnCheck(int64_t context_id, LogOnCheck* check);
    void ResumeConnection(int32_t connection_id);
    // Lets go of the requests waiting behind a closed connection's log-on.
    void DropConnection(int32_t connection_id);
    bool IsConnectionOpen(int32_t connection_id);
    // The connection's peer address; empty when it is gone.
    std::string PeerAddressOf(int32_t connection_id);
    // Counts a failed log-on of the connection against its address and
    // account and closes it after too many; a log-on that succeeds clears the
    // count. Takes no context: it runs after the reply, when the context is
    // the I/O thread's to release.
    void NoteLogOnOutcome(int32_t connection_id, const std::string& account, bool accepted);
    // The throttle account a refused log-on counts against, read before its
    // reply is sent.
    std::string FailedLogOnAccount(CCommTransactionContext* context) const;
    // A log-on refused unchecked: its connection is closed unanswered; a
    // throttled one's address is logged.
    void RefuseConnection(CCommTransactionContext* context, bool throttled);
    // Logs the address's refusals, once a minute.
    void NoteThrottledAddress(const std::string& address);
    void ReleaseContext(int64_t context_id);
    // Saves the users file on the pool, once for the log-ons since the last
    // save (their counts and times), so a burst of log-ons does not hold up
    // the requests behind them.
    void ScheduleUsersSave();
    bool RouteTransaction(CCommTransactionContext* context);

    // Log-on sessions, the lock, server properties, the clock option.
    bool OnAdministratorLogOn(CCommTransactionContext* context);
    bool OnClientLogOn(CCommTransactionContext* context);
    bool OnClientLogOff(CCommTransactionContext* context,
                        const CKorvaneServerRequestSession& session);
    bool OnAcquireAdministrationLock(CCommTransactionContext* context,
                                     const CKorvaneServerRequestSession& session);
    bool OnReleaseAdministrationLock(CCommTransactionContext* context,
                                     const CKorvaneServerRequestSession& session);
    bool OnGetTimeSynchronization(CCommTransactionContext* context);
    bool OnGetServerProperties(CCommTransactionContext* context);
    bool OnSetTimeSynchronization(CCommTransactionContext* context);

    // Administrator accounts.
    bool OnAddAdministrator(CCommTransactionContext* context);
    bool OnUpdateAdministrator(CCommTransactionContext* context);
    bool OnDeleteAdministrator(CCommTransactionContext* context);
    bool OnGetAdministrators(CCommTransactionContext* context);

    // User accounts.
    bool OnGetDatabaseUsers(CCommTransactionContext* context);
    bool OnGetUsers(CCommTransactionContext* context);
    bool OnAddUser(CCommTransactionContext* context);
    bool OnUpdateUser(CCommTransactionContext* context);
    bool OnDeleteUser(CCommTransactionContext* context);
    bool OnSetUserAssignments(CCommTransactionContext* context);
    bool OnSetUserGroup(CCommTransactionContext* context);
    bool OnForceUserLogOff(CCommTransactionContext* context);
    bool OnChangePassword(CCommTransactionContext* context,
                          const CKorvaneServerRequestSession& session);

    // Security groups and their policies.
    bool OnGetGroups(CCommTransactionContext* context);
    bool OnAddGroup(CCommTransactionContext* context);
    bool OnDeleteGroup(CCommTransactionContext* context);
    bool OnUpdateGroup(CCommTransactionContext* context);
    bool OnCopyGroup(CCommTransactionContext* context);
    bool OnGetPolicy(CCommTransactionContext* context);
    bool OnSetPolicy(CCommTransactionContext* context);

    // Global options.
    bool OnGetGlobalOptions(CCommTransactionContext* context);
    bool OnSetGlobalOptions(CCommTransactionContext* context);

    CKorvaneServerInterface* server_;
    CKorvaneServerDatabaseInterfaceManager* database_manager_;

    // Router thread only: the connections whose log-on is being checked,
    // each with the requests that came after it.
    std::map<int32_t, std::deque<CCommTransactionContext*>> parked_;
    // While a checked log-on is handled (router thread): the hash its
    // password matched, or refused when it matched none, and the peer
    // address and throttle account it came from.
    const CBrixString* checked_hash_ = nullptr;
    bool checked_refused_ = false;
    const std::string* checked_address_ = nullptr;
    const std::string* checked_account_ = nullptr;
    // Router thread only: failed log-ons per connection, and per account and
    // address.
    std::map<int32_t, int32_t> failed_log_ons_;
    int32_t max_failed_log_ons_ = kDefaultMaxFailedLogOns;
    CLogOnThrottle throttle_;
    // Router thread only: when each address's refusals were last logged;
    // swept of quiet addresses once it grows to the size.
    static constexpr size_t kRefusalsLoggedSweepSize = 4096;
    std::unordered_map<std::string, int64_t> refusals_logged_;

    // Guards checks_, written by the pool and read by the router.
    std::mutex checks_lock_;
    std::map<int64_t, LogOnCheck> checks_;
    // Set while a save of the users file waits on the pool.
    std::atomic<bool> users_save_pending_{false};
    // Whether the user manager hands its log-on saves to ScheduleUsersSave.
    bool saves_through_pool_ = false;
    // Last: its threads end before the members they use.
    CLogOnCheckPool log_on_checks_;
};
