#pragma once

#include <cstdint>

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
// is answered with its reply's refusal code, or a boolean 0.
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

    bool ProcessTransaction(CCommTransactionContext* context);
    // False when the type is not a server-level one; otherwise *result holds
    // what its handler returned.
    virtual bool ProcessServerTransaction(CCommTransactionContext* context, bool* result);
    virtual bool ProcessSessionTransaction(CCommTransactionContext* context);

    // The listener that accepted the context's connection.
    CKorvaneServerListenerKind GetListenerKind(CCommTransactionContext* context);

private:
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

    // The refusal of a request that its sender may not make here.
    bool Refuse(CCommTransactionContext* context);

    CKorvaneServerInterface* server_;
    CKorvaneServerDatabaseInterfaceManager* database_manager_;
};
