#include "server/app/server_incoming_router.h"

#include "admin/protocol/admin_account_layouts.h"
#include "client_protocol/client_session_layouts.h"
#include "server/app/router_exchange.h"
#include "server/app/server_database_manager.h"
#include "server/app/server_interface.h"
#include "server/app/session_transactions.h"
#include "transport/comm_socket.h"
#include "transport/transaction_context.h"
#include "transport/transaction_header.h"

namespace {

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

// The gate of a server-level type; false for any other type.
bool GetGate(int32_t type, Gate* gate) {
    switch (type) {
        case COMM_TRANSACTION_23_ADMIN_LOGIN:
            *gate = Gate::kAdministratorLogOn;
            return true;
        case COMM_TRANSACTION_27_CLIENT_LOGIN:
            *gate = Gate::kClientLogOn;
            return true;
        case COMM_TRANSACTION_30_CLIENT_LOGOUT:
        case COMM_TRANSACTION_62_CHANGE_PASSWORD:
            *gate = Gate::kUser;
            return true;
        case COMM_TRANSACTION_59_GET_GLOBAL_OPTIONS:
            *gate = Gate::kUserOrAdministrator;
            return true;
        case COMM_TRANSACTION_36_ADD_ADMINISTRATOR:
        case COMM_TRANSACTION_37_UPDATE_ADMINISTRATOR:
        case COMM_TRANSACTION_38_DELETE_ADMINISTRATOR:
            *gate = Gate::kAccountEditor;
            return true;
        case COMM_TRANSACTION_33_GET_SERVER_PROPERTIES:
        case COMM_TRANSACTION_39_GET_ADMINISTRATORS:
        case COMM_TRANSACTION_44_GET_TIME_SYNCHRONIZATION:
        case COMM_TRANSACTION_45_SET_TIME_SYNCHRONIZATION:
        case COMM_TRANSACTION_46_GET_DATABASE_USERS:
        case COMM_TRANSACTION_48_GET_USERS:
        case COMM_TRANSACTION_50_ADD_USER:
        case COMM_TRANSACTION_52_UPDATE_USER:
        case COMM_TRANSACTION_53_DELETE_USER:
        case COMM_TRANSACTION_54_SET_USER_ASSIGNMENTS:
        case COMM_TRANSACTION_55_SET_USER_GROUP:
        case COMM_TRANSACTION_56_FORCE_USER_LOGOUT:
        case COMM_TRANSACTION_57_ACQUIRE_ADMINISTRATION_LOCK:
        case COMM_TRANSACTION_58_RELEASE_ADMINISTRATION_LOCK:
        case COMM_TRANSACTION_61_SET_GLOBAL_OPTIONS:
        case COMM_TRANSACTION_65_GET_GROUPS:
        case COMM_TRANSACTION_67_ADD_GROUP:
        case COMM_TRANSACTION_69_DELETE_GROUP:
        case COMM_TRANSACTION_70_UPDATE_GROUP:
        case COMM_TRANSACTION_71_COPY_GROUP:
        case COMM_TRANSACTION_73_GET_POLICY:
        case COMM_TRANSACTION_75_SET_POLICY:
            *gate = Gate::kAdministrator;
            return true;
        default:
            return false;
    }
}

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

}  // namespace

CKorvaneServerIncomingRouter::CKorvaneServerIncomingRouter(
    CKorvaneServerInterface* server, CKorvaneServerDatabaseInterfaceManager* database_manager)
    : server_(server), database_manager_(database_manager) {}

CKorvaneServerIncomingRouter::~CKorvaneServerIncomingRouter() {
    // No request may reach the handlers while this object is taken apart.
    Shutdown();
}

bool CKorvaneServerIncomingRouter::ProcessTransaction(CCommTransactionContext* context) {
    if (database_manager_ == nullptr || server_ == nullptr || context == nullptr) {
        return false;
    }
    bool result = false;
    if (ProcessServerTransaction(context, &result)) {
        return result;
    }
    return ProcessSessionTransaction(context);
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

bool CKorvaneServerIncomingRouter::ProcessServerTransaction(CCommTransactionContext* context,
                                                            bool* result) {
    *result = false;
    if (context == nullptr || context->GetRequest() == nullptr || server_ == nullptr) {
        return false;
    }
    const int32_t type = context->GetTransactionType();
    Gate gate = Gate::kAdministrator;
    if (!GetGate(type, &gate)) {
        return false;
    }
    const CKorvaneServerRequestSession session = FindRequestSession(*server_, context);
    if (!PassesGate(gate, GetListenerKind(context), session)) {
        *result = Refuse(context);
        return true;
    }
    switch (type) {
        case COMM_TRANSACTION_23_ADMIN_LOGIN:
            *result = OnAdministratorLogOn(context);
            return true;
        case COMM_TRANSACTION_33_GET_SERVER_PROPERTIES:
            *result = database_manager_->ReplyServerProperties(context);
            return true;
        case COMM_TRANSACTION_36_ADD_ADMINISTRATOR:
            *result = OnAddAdministrator(context);
            return true;
        case COMM_TRANSACTION_37_UPDATE_ADMINISTRATOR:
            *result = OnUpdateAdministrator(context);
            return true;
        case COMM_TRANSACTION_38_DELETE_ADMINISTRATOR:
            *result = OnDeleteAdministrator(context);
            return true;
        case COMM_TRANSACTION_39_GET_ADMINISTRATORS:
            *result = OnGetAdministrators(context);
            return true;
        case COMM_TRANSACTION_44_GET_TIME_SYNCHRONIZATION:
            *result = OnGetTimeSynchronization(context);
            return true;
        case COMM_TRANSACTION_45_SET_TIME_SYNCHRONIZATION:
            *result = OnSetTimeSynchronization(context);
            return true;
        case COMM_TRANSACTION_46_GET_DATABASE_USERS:
            *result = OnGetDatabaseUsers(context);
            return true;
        case COMM_TRANSACTION_48_GET_USERS:
            *result = OnGetUsers(context);
            return true;
        case COMM_TRANSACTION_50_ADD_USER:
            *result = OnAddUser(context);
            return true;
        case COMM_TRANSACTION_52_UPDATE_USER:
            *result = OnUpdateUser(context);
            return true;
        case COMM_TRANSACTION_53_DELETE_USER:
            *result = OnDeleteUser(context);
            return true;
        case COMM_TRANSACTION_54_SET_USER_ASSIGNMENTS:
            *result = OnSetUserAssignments(context);
            return true;
        case COMM_TRANSACTION_55_SET_USER_GROUP:
            *result = OnSetUserGroup(context);
            return true;
        case COMM_TRANSACTION_56_FORCE_USER_LOGOUT:
            *result = OnForceUserLogOff(context);
            return true;
        case COMM_TRANSACTION_57_ACQUIRE_ADMINISTRATION_LOCK:
            *result = OnAcquireAdministrationLock(context, session);
            return true;
        case COMM_TRANSACTION_58_RELEASE_ADMINISTRATION_LOCK:
            *result = OnReleaseAdministrationLock(context, session);
            return true;
        case COMM_TRANSACTION_59_GET_GLOBAL_OPTIONS:
            *result = OnGetGlobalOptions(context);
            return true;
        case COMM_TRANSACTION_61_SET_GLOBAL_OPTIONS:
            *result = OnSetGlobalOptions(context);
            return true;
        case COMM_TRANSACTION_65_GET_GROUPS:
            *result = OnGetGroups(context);
            return true;
        case COMM_TRANSACTION_67_ADD_GROUP:
            *result = OnAddGroup(context);
            return true;
        case COMM_TRANSACTION_69_DELETE_GROUP:
            *result = OnDeleteGroup(context);
            return true;
        case COMM_TRANSACTION_70_UPDATE_GROUP:
            *result = OnUpdateGroup(context);
            return true;
        case COMM_TRANSACTION_71_COPY_GROUP:
            *result = OnCopyGroup(context);
            return true;
        case COMM_TRANSACTION_73_GET_POLICY:
            *result = OnGetPolicy(context);
            return true;
        case COMM_TRANSACTION_75_SET_POLICY:
            *result = OnSetPolicy(context);
            return true;
        case COMM_TRANSACTION_27_CLIENT_LOGIN:
            *result = OnClientLogOn(context);
            return true;
        case COMM_TRANSACTION_30_CLIENT_LOGOUT:
            *result = OnClientLogOff(context, session);
            return true;
        case COMM_TRANSACTION_62_CHANGE_PASSWORD:
            *result = OnChangePassword(context, session);
            return true;
        default:
            return false;
    }
}

bool CKorvaneServerIncomingRouter::ProcessSessionTransaction(CCommTransactionContext* context) {
    if (database_manager_ == nullptr || context == nullptr || context->GetRequest() == nullptr) {
        return false;
    }
    // Log-on, log-off and the password change pass ProcessServerTransaction's
    // gate and are answered there; whatever comes here is the database's.
    return database_manager_->ForwardRequest(context);
}

bool CKorvaneServerIncomingRouter::Refuse(CCommTransactionContext* context) {
    switch (context->GetTransactionType()) {
        case COMM_TRANSACTION_23_ADMIN_LOGIN: {
            uint8_t may_edit = 0;
            int32_t refused = kAdministratorLogOnRefused;
            return SendLayoutReply(context, COMM_TRANSACTION_24_ADMIN_LOGIN_RESULT,
                                   kAdminLoginResult, may_edit, refused);
        }
        case COMM_TRANSACTION_27_CLIENT_LOGIN: {
            int32_t refused = kUserLogOnRefused;
            int64_t user_id = -1;
            CBrixString full_name;
            return SendLayoutReply(context, COMM_TRANSACTION_29_CLIENT_LOGIN_RESULT, kLoginReply,
                                   refused, user_id, full_name);
        }
        default:
            return context->ReplyBool(0);
    }
}
