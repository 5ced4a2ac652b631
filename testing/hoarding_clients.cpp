/*
 * Provides clients that keep a server busy: they log on, send item requests without waiting for
 * replies, and can leave what they read unacknowledged. LogOn comes first, as it connects and
 * stores the user id that later requests carry. A pusher borrows a connection and drives it from
 * its own thread, so the connection must outlive the pusher.
 */
#include "testing/hoarding_clients.h"

#include <cstring>

#include "admin/shell/admin_request.h"
#include "client_protocol/client_body_cursor.h"
#include "client_protocol/client_session_layouts.h"
#include "client_protocol/client_transactions.h"
#include "foundation/text/brix_string.h"
#include "platform/tcp_socket.h"
#include "transport/transaction_context.h"
#include "transport/transaction_header.h"

// Runs while manager_ still exists; members are destroyed only after this body.
StallingConnection::~StallingConnection() {
    Teardown();
}

bool StallingConnection::ShrinkReceiveBuffer() {
    return PlatformTcpSetReceiveBuffer(GetSocket(), 4096);
}

bool StallingConnection::LogOn(int port, const char* name, const char* password) {
    SetTransactionContextManager(&manager_);
    if (!Connect(CBrixString("127.0.0.1"), port)) {
        return false;
    }
    CBrixString user(name);
    CBrixString secret(password);
    uint8_t* request = BuildAdminRequest(&manager_, COMM_TRANSACTION_27_CLIENT_LOGIN, 0,
                                         kLoginRequest, user, secret);
    CCommTransactionContext* context = nullptr;
    if (request == nullptr || !SendAndWait(request, &context, nullptr)) {
        return false;
    }
    const uint8_t* reply = context->GetReply();
    const uint8_t* body = TransactionBody(reply);
    // Starts as a failure, so only a status read from the reply can let the logon succeed.
    int32_t status = -1;
    CBrixString full_name;
    const bool read = ReadBody(body, body + TransactionHeader(reply)->body_length, kLoginReply,
                               status, user_id_, full_name) >= 0;
    // The reply belongs to the context, so it is released only after the body has been read.
    manager_.ReleaseContext(context);
    return read && status == 0;
}

bool StallingConnection::RequestItem(int64_t item_id, int32_t padding) {
    // The body is the 8-byte id plus the padding: 100 bytes of padding make it 108.
    uint8_t* request =
        manager_.AllocateRequest(COMM_TRANSACTION_HEADER_SIZE + 8 + padding, user_id_, -1);
    if (request == nullptr) {
        return false;
    }
    TransactionHeader(request)->type = COMM_TRANSACTION_179_GET_ITEM;
    std::memcpy(TransactionBody(request), &item_id, 8);
    if (padding > 0) {
        std::memset(TransactionBody(request) + 8, 'p', static_cast<size_t>(padding));
        TransactionHeader(request)->compress_flag = 0;
        TransactionHeader(request)->encode_flag = 0;
    }
    CCommTransactionContext* context = nullptr;
    return SendTransaction(request, &context, false, nullptr);
}

// Ends the connection while this class's overrides still apply; in the base destructor they no
// longer would.
SilentReader::~SilentReader() {
    Teardown();
}

bool SilentReader::HandleMissingTransactionQuery(CCommTransactionContext* context) {
    if (context->GetTransactionType() != COMM_TRANSACTION_4_MISSING_TRANSACTION_QUERY) {
        return false;
    }
    GetTransactionContextManager()->ReleaseContext(context);
    return true;
}

// The thread starts within the initializer list and uses connection_, sent and done, so these must
// stay declared before thread_.
RequestPusher::RequestPusher(StallingConnection* connection, int64_t item_id, int64_t count,
                             int32_t padding)
    : connection_(connection), thread_([this, item_id, count, padding] {
          for (int64_t i = 0; i < count && connection_->RequestItem(item_id, padding); ++i) {
              ++sent;
          }
          // Set after a failed send too; sent below count tells the two apart.
          done = true;
      }) {}

RequestPusher::~RequestPusher() {
    // A send held back by the server returns once the connection ends.
    connection_->ForceClose();
    // The thread uses this object's members, so it must end before they are destroyed.
    thread_.join();
}
