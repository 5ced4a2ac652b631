/*
 * Runs the connection to the server and the request and reply cycle that the operations of
 * CClientInterface are built on. A request is allocated with NewRequest, passed through Exchange
 * to SendAndWait, which blocks on the socket, and its answer is held by a CClientReply while
 * values are read from it. SendAndAck and StatusExchange wrap that path for replies of a single
 * value. The attachment helpers work apart from the connection, on buffers from a cache and a
 * compressor shared under a lock.
 */
#include "client_protocol/client_interface.h"

#include <cstring>
#include <mutex>
#include <new>

#include "client_protocol/client_reply.h"
#include "client_protocol/client_session_layouts.h"
#include "client_protocol/client_transactions.h"
#include "foundation/options/encrypt.h"
#include "transport/network_address.h"
#include "transport/transaction_context.h"
#include "transport/transaction_header.h"

namespace {

// Attachment data of this many bytes or fewer is never compressed.
constexpr int64_t kCompressionThreshold = 32;
constexpr int32_t kImplodeBinary = 2;

}  // namespace

// A context held from before goes back first, so one CClientReply can serve several exchanges.
// body_ and end_ point into the reply's own memory and are valid only while the context is held.
void CClientReply::Hold(CCommTransactionContext* context, const uint8_t* reply) {
    Release();
    context_ = context;
    body_ = reply != nullptr ? TransactionBody(reply) : nullptr;
    end_ = reply != nullptr ? body_ + TransactionHeader(reply)->body_length : nullptr;
}

// Clearing the pointers makes a second call harmless and makes Ids refuse instead of reading
// memory that was given back.
void CClientReply::Release() {
    if (context_ != nullptr) {
        owner_->ReleaseReply(context_);
    }
    context_ = nullptr;
    body_ = nullptr;
    end_ = nullptr;
}

bool CClientReply::Ids(int64_t offset, int32_t count, std::vector<int64_t>* ids) const {
    ids->clear();
    // The count is compared by division, so a huge count cannot overflow a multiplication. With a
    // body of 20 bytes and offset 4, (20 - 4) / 8 allows 2 ids, and a count of 3 is refused. The
    // offset is checked first, which keeps the difference from going negative.
    if (body_ == nullptr || offset < 0 || count < 0 || offset > end_ - body_ ||
        count > (end_ - body_ - offset) / 8) {
        return false;
    }
    ids->resize(static_cast<size_t>(count));
    if (count > 0) {
        // Copied bytewise because the ids may start at an offset such as 4, where reading them
        // directly as 64-bit values could be misaligned.
        std::memcpy(ids->data(), body_ + offset, static_cast<size_t>(count) * 8);
    }
    return true;
}

CClientInterface::CClientInterface()
    : server_host_(GetLocalHostName()), socket_(std::make_unique<CClientInterfaceSocket>()) {
    // Socket and router share one context manager, so a context can be released by whichever of
    // them ends up with it.
    socket_->SetOwner(this);
    socket_->SetTransactionContextManager(&context_manager_);
    socket_->SetRouter(&router_);
    router_.SetTransactionContextManager(&context_manager_);
    router_.SetOwner(this);
}

CClientInterface::~CClientInterface() {
    // Order matters: notices are cut off and the connection closed first, then the socket is
    // destroyed, and only then is the router shut down that the socket was using.
    Teardown();
    socket_.reset();
    router_.Shutdown();
}

void CClientInterface::Teardown() {
    if (socket_) {
        // Detached before the close, so that the closing itself finds no owner to notify.
        socket_->SetOwner(nullptr);
        // The close waits for a notice its I/O thread is giving.
        socket_->Close();
    }
}

bool CClientInterface::IsConnected() {
    // The socket's connected flag is set from construction on; only an
    // active socket has a connection behind it.
    return socket_ != nullptr && socket_->IsConnected() && socket_->IsActive();
}

int32_t CClientInterface::ConnectToServer(const CBrixString& user_name,
                                          const CBrixString& password) {
    if (socket_ == nullptr) {
        return kLoginNoReply;
    }
    if (!socket_->Connect(server_host_, server_port_)) {
        return kLoginConnectFailed;
    }
    const int32_t result = Login(user_name, password);
    // Any result but 0 closes the connection, a missing reply (4) as well as a refusal, so a
    // failed log-on leaves no half-open session.
    if (result != 0 && socket_->IsConnected()) {
        socket_->Close();
    }
    return result;
}

int32_t CClientInterface::Login(const CBrixString& user_name, const CBrixString& password) {
    if (!IsConnected()) {
        return kLoginNoReply;
    }
    int64_t user_id = -1;
    CBrixString text;
    const int32_t status = socket_->SendLogin(user_name, password, &user_id, &text);
    // The text has two meanings: the user's full name on success, otherwise the reason of the
    // refusal. Id and name are therefore taken only with status 0, and a failed attempt leaves the
    // former ones in place.
    if (status == 0) {
        logged_in_user_id_ = user_id;
        user_full_name_ = text;
    }
    // Assigned after every attempt, so a later log-in clears what an earlier refusal had set.
    refused_at_administrator_port_ = status == 2 && text == kLoginRefusedAtAdministratorPort;
    return status;
}

bool CClientInterface::Disconnect() {
    if (!IsConnected()) {
        return false;
    }
    return socket_->Close();
}

// Takes over the request whatever happens: without a connection it is freed here, otherwise the
// socket gets it. The caller must not touch it afterwards.
uint8_t* CClientInterface::SendAndWait(uint8_t* request, CCommTransactionContext** context) {
    if (context != nullptr) {
        *context = nullptr;
    }
    if (request == nullptr || context == nullptr) {
        return nullptr;
    }
    if (!IsConnected()) {
        context_manager_.FreeBuffer(request);
        return nullptr;
    }
    {
        // The block ends the lock before the wait, so other threads can send meanwhile. The type
        // is read now because the request is given away below; a request whose sending then fails
        // has been counted too.
        CLockHold hold(sent_counts_lock_);
        ++sent_counts_[TransactionHeader(request)->type];
    }
    if (!socket_->SendAndWait(request, context, nullptr) || *context == nullptr) {
        *context = nullptr;
        return nullptr;
    }
    return (*context)->GetReply();
}

std::map<int32_t, int64_t> CClientInterface::GetSentRequestCounts() {
    // Returns a copy made under the lock, so the caller can walk it while other threads go on
    // sending.
    CLockHold hold(sent_counts_lock_);
    return sent_counts_;
}

void CClientInterface::ReleaseReply(CCommTransactionContext* context) {
    if (context != nullptr) {
        context_manager_.ReleaseContext(context);
    }
}

bool CClientInterface::SendAndAck(uint8_t* request) {
    CClientReply reply(this);
    if (!Exchange(request, COMM_TRANSACTION_7_BOOL_RESULT, &reply)) {
        return false;
    }
    uint8_t value = 0;
    return reply.Read(kFlagBody, value) && value != 0;
}

uint8_t* CClientInterface::NewRequest(int32_t type, int64_t body_length) {
    // The limit is tested by subtracting the header size from INT32_MAX, since adding it to the
    // body length first could exceed the 32-bit size that AllocateRequest takes.
    if (!IsConnected() || body_length < 0 ||
        body_length > INT32_MAX - COMM_TRANSACTION_HEADER_SIZE) {
        return nullptr;
    }
    uint8_t* request = context_manager_.AllocateRequest(
        static_cast<int32_t>(COMM_TRANSACTION_HEADER_SIZE + body_length), logged_in_user_id_, -1);
    if (request != nullptr) {
        TransactionHeader(request)->type = type;
    }
    return request;
}

bool CClientInterface::Exchange(uint8_t* request, int32_t expected_type, CClientReply* reply) {
    // A null request, which NewRequest gives without a connection or memory, ends here, so callers
    // can pass its result straight on.
    if (request == nullptr) {
        return false;
    }
    CCommTransactionContext* context = nullptr;
    const uint8_t* answer = SendAndWait(request, &context);
    if (answer == nullptr) {
        // A context can come back without a reply in it; nobody else would release it.
        if (context != nullptr) {
            ReleaseReply(context);
        }
        return false;
    }
    // Held before the type is compared, so that the context of an unexpected reply has an owner
    // too and is not lost.
    reply->Hold(context, answer);
    return TransactionHeader(answer)->type == expected_type;
}

int32_t CClientInterface::StatusExchange(uint8_t* request, int32_t expected_type,
                                         int32_t not_connected) {
    CClientReply reply(this);
    int32_t status = 0;
    // A real status equal to not_connected cannot be told from a failure, so callers pass a value
    // with that in mind.
    if (!Exchange(request, expected_type, &reply) || !reply.Read(kStatusReply, status)) {
        return not_connected;
    }
    return status;
}

int32_t CClientInterface::ChangePassword(const CBrixString& new_password) {
    if (!IsConnected()) {
        return 0;
    }
    CBrixString password = new_password;
    int64_t user_id = logged_in_user_id_;
    uint8_t* request = BuildRequest(COMM_TRANSACTION_62_CHANGE_PASSWORD, kChangePasswordRequest,
                                    user_id, password);
    // The local copy is wiped once the request has been built, before the thread blocks waiting
    // for the reply.
    password.ZeroBuffer();
    CClientReply reply(this);
    uint8_t value = 0;
    if (!Exchange(request, COMM_TRANSACTION_7_BOOL_RESULT, &reply) ||
        !reply.Read(kFlagBody, value)) {
        return 0;
    }
    return value;
}

bool CClientInterface::GetGlobalOptions(CGlobalOptions* options) {
    CClientReply reply(this);
    // options is tested before NewRequest runs; the other way round, a null pointer would leave an
    // allocated request that nobody sends or frees.
    if (options == nullptr || !Exchange(NewRequest(COMM_TRANSACTION_59_GET_GLOBAL_OPTIONS, 0),
                                        COMM_TRANSACTION_60_GET_GLOBAL_OPTIONS_RESULT, &reply)) {
        return false;
    }
    return reply.Read(kGlobalOptionsReply, *options);
}

bool CClientInterface::CompressAttachmentData(const uint8_t* data, int64_t length, uint8_t** out,
                                              int64_t* out_length) {
    if (out_length != nullptr) {
        *out_length = 0;
    }
    if (data == nullptr || out == nullptr || out_length == nullptr) {
        return false;
    }
    *out = nullptr;
    // 32 bytes are refused and 33 are tried. The upper limit exists because the compressor takes
    // 32-bit lengths.
    if (length <= kCompressionThreshold || length > INT32_MAX) {
        return false;
    }
    auto* buffer =
        static_cast<uint8_t*>(attachment_buffers_.Allocate(static_cast<int32_t>(length)));
    if (buffer == nullptr) {
        return false;
    }
    // Goes in as the room in the buffer and comes out as the compressed size. The buffer is no
    // larger than the input, as a longer result would be useless anyway.
    int32_t compressed = static_cast<int32_t>(length);
    bool done = false;
    {
        CLockHold hold(compression_lock_);
        done = compression_.Compress(data, static_cast<int32_t>(length), buffer, &compressed,
                                     kImplodeBinary);
    }
    // Only a real gain counts: 1000 bytes packed into 999 are kept, into 1000 they are dropped and
    // the call gives false with *out null.
    if (!done || compressed <= 0 || compressed >= length) {
        attachment_buffers_.Free(buffer);
        return false;
    }
    *out = buffer;
    *out_length = compressed;
    return true;
}

bool CClientInterface::ExpandAttachmentData(const uint8_t* data, int64_t length, uint8_t** out,
                                            int64_t expected_length, int64_t* out_length) {
    if (out_length != nullptr) {
        *out_length = 0;
    }
    if (out != nullptr) {
        *out = nullptr;
    }
    if (data == nullptr || out == nullptr || length <= 0 || expected_length <= 0 ||
        length > INT32_MAX || expected_length > INT32_MAX) {
        return false;
    }
    // Plain new[] instead of the attachment cache: the caller frees this buffer with delete[],
    // never with FreeAttachmentBuffer.
    auto* buffer = new (std::nothrow) uint8_t[static_cast<size_t>(expected_length)];
    if (buffer == nullptr) {
        return false;
    }
    // Passes the room available and returns the size actually produced, which is what out_length
    // reports; it is not compared with expected_length.
    int32_t expanded = static_cast<int32_t>(expected_length);
    bool done = false;
    {
        CLockHold hold(compression_lock_);
        done = compression_.Decompress(data, static_cast<int32_t>(length), buffer, &expanded);
    }
    if (!done) {
        delete[] buffer;
        return false;
    }
    *out = buffer;
    if (out_length != nullptr) {
        *out_length = expanded;
    }
    return true;
}

bool CClientInterface::EncipherAttachmentData(const uint8_t* data, int64_t length, uint8_t** out,
                                              int64_t* out_length, int32_t key_number) {
    if (out_length != nullptr) {
        *out_length = 0;
    }
    if (data == nullptr || out == nullptr || out_length == nullptr || length <= 0) {
        return false;
    }
    *out = nullptr;
    CEncrypt cipher;
    // The cipher may need more room than the data. The padded size is what *out_length reports, so
    // the caller has to keep the true length itself.
    const int64_t size = cipher.GetEncryptedSize(length);
    if (size <= 0 || size > INT32_MAX) {
        return false;
    }
    auto* buffer = static_cast<uint8_t*>(attachment_buffers_.Allocate(static_cast<int32_t>(size)));
    if (buffer == nullptr) {
        return false;
    }
    // Cached blocks keep old bytes: the fill must be zero, or the upload
    // would carry stale memory and differ between two uploads of one file.
    std::memcpy(buffer, data, static_cast<size_t>(length));
    // If 20 bytes needed a size of 24, for example, bytes 20 to 23 would be cleared here.
    std::memset(buffer + length, 0, static_cast<size_t>(size - length));
    if (!cipher.Encrypt(buffer, size, key_number)) {
        attachment_buffers_.Free(buffer);
        return false;
    }
    *out = buffer;
    *out_length = size;
    return true;
}

bool CClientInterface::DecipherAttachmentData(const uint8_t* data, int64_t length, uint8_t** out,
                                              int32_t key_number) {
    if (out != nullptr) {
        *out = nullptr;
    }
    if (data == nullptr || out == nullptr || length <= 0 || length > INT32_MAX) {
        return false;
    }
    auto* buffer =
        static_cast<uint8_t*>(attachment_buffers_.Allocate(static_cast<int32_t>(length)));
    if (buffer == nullptr) {
        return false;
    }
    // Decrypt works in place, so it is given a copy and the caller's data stays enciphered. The
    // result has the same length as the input, including any fill added by EncipherAttachmentData.
    std::memcpy(buffer, data, static_cast<size_t>(length));
    CEncrypt cipher;
    if (!cipher.Decrypt(buffer, length, key_number)) {
        attachment_buffers_.Free(buffer);
        return false;
    }
    *out = buffer;
    return true;
}

void CClientInterface::FreeAttachmentBuffer(uint8_t* buffer) {
    // Accepts null, so callers can free the result of a failed call without testing it.
    if (buffer != nullptr) {
        attachment_buffers_.Free(buffer);
    }
}
