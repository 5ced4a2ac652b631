// Which requests the server's router may handle on the I/O thread that
// received them: one that waits there stalls every connection of that
// thread.

#include "server/app/server_incoming_router.h"

#include <gtest/gtest.h>

#include "admin_protocol/admin_transactions.h"
#include "client_protocol/client_transactions.h"
#include "transport/transaction_context.h"
#include "transport/transaction_context_manager.h"
#include "transport/transaction_header.h"

namespace {

TEST(ServerRouterInlineTest, OnlyRequestsPassedOnToTheDispatcherRunOnTheirReceiver) {
    struct Case {
        const char* name;
        int32_t type;
        bool may_run_inline;
    };
    const Case cases[] = {
        // Answered by the router itself: they hash a password, save the
        // users file or take the database's lock.
        {"administrator log-on", COMM_TRANSACTION_23_ADMIN_LOGIN, false},
        {"user log-on", COMM_TRANSACTION_27_CLIENT_LOGIN, false},
        {"new user", COMM_TRANSACTION_50_ADD_USER, false},
        {"password change", COMM_TRANSACTION_62_CHANGE_PASSWORD, false},
        {"database users", COMM_TRANSACTION_46_GET_DATABASE_USERS, false},
        // Passed on to the dispatcher's queue.
        {"new item", COMM_TRANSACTION_175_ADD_ITEM, true},
        {"one item", COMM_TRANSACTION_179_GET_ITEM, true},
        {"products", COMM_TRANSACTION_132_GET_PRODUCTS, true},
    };
    CCommTransactionContextManager manager;
    CKorvaneServerIncomingRouter router(nullptr, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        uint8_t* request = manager.AllocateRequest(COMM_TRANSACTION_HEADER_SIZE + 16, 1, -1);
        ASSERT_NE(request, nullptr);
        TransactionHeader(request)->type = c.type;
        CCommTransactionContext* context = manager.CreateContext(request, false);
        ASSERT_NE(context, nullptr);
        EXPECT_EQ(router.MayRunInline(context), c.may_run_inline);
        manager.ReleaseContext(context);
    }
}

}  // namespace
