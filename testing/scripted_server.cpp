/*
 * Runs a real listener whose requests are answered from what the test has set up. The listener
 * hands a request to router_, whose HandleRequest passes it to Answer; that copies the request,
 * picks a reply from the table or the handler, records the request and sends the reply. The test's
 * calls and Answer share replies_, handler_ and requests_ under mutex_, and arrived_ wakes a test
 * waiting for requests.
 */
#include "testing/scripted_server.h"

#include <chrono>
#include <cstring>

#include "transport/transaction_context.h"
#include "transport/transaction_header.h"

ScriptedServer::ScriptedServer() : router_(this) {
    router_.SetTransactionContextManager(&manager_);
    listener_.SetTransactionContextManager(&manager_);
    listener_.SetRouter(&router_);
}

ScriptedServer::~ScriptedServer() {
    Stop();
    // Shut down here, while all members still exist: mutex_, replies_ and requests_ are declared
    // after router_ and so are destroyed before it, yet Answer uses them.
    router_.Shutdown();
}

bool ScriptedServer::Start() {
    if (!listener_.Listen(0, CBrixString("127.0.0.1")) || !listener_.IsActive()) {
        return false;
    }
    // Listen was given port 0, so the real number is known only now.
    port_ = listener_.GetLocalPort();
    return port_ > 0;
}

void ScriptedServer::Stop() {
    listener_.Close();
}

void ScriptedServer::SetReply(int32_t request_type, ScriptedReply reply) {
    std::lock_guard<std::mutex> hold(mutex_);
    replies_[request_type] = std::move(reply);
}

void ScriptedServer::SetHandler(Handler handler) {
    std::lock_guard<std::mutex> hold(mutex_);
    handler_ = std::move(handler);
}

void ScriptedServer::ClearReplies() {
    std::lock_guard<std::mutex> hold(mutex_);
    replies_.clear();
    // The handler goes too, so until something new is set each request gets the unsupported
    // result.
    handler_ = nullptr;
}

std::vector<ScriptedRequest> ScriptedServer::Requests() {
    std::lock_guard<std::mutex> hold(mutex_);
    return requests_;
}

std::vector<int32_t> ScriptedServer::RequestTypes() {
    std::lock_guard<std::mutex> hold(mutex_);
    std::vector<int32_t> types;
    for (const ScriptedRequest& request : requests_) {
        types.push_back(request.type);
    }
    return types;
}

size_t ScriptedServer::RequestCount() {
    std::lock_guard<std::mutex> hold(mutex_);
    return requests_.size();
}

bool ScriptedServer::LastRequest(int32_t type, ScriptedRequest* request) {
    std::lock_guard<std::mutex> hold(mutex_);
    // Searches from the newest back. A null request asks only whether one of this type came.
    for (auto it = requests_.rbegin(); it != requests_.rend(); ++it) {
        if (it->type == type) {
            if (request != nullptr) {
                *request = *it;
            }
            return true;
        }
    }
    return false;
}

bool ScriptedServer::WaitForRequests(size_t count, int milliseconds) {
    std::unique_lock<std::mutex> hold(mutex_);
    // The condition is tested before waiting, so requests that came earlier count. The count runs
    // from the last ClearRequests, and false means the time ran out first.
    return arrived_.wait_for(hold, std::chrono::milliseconds(milliseconds),
                             [&] { return requests_.size() >= count; });
}

void ScriptedServer::ClearRequests() {
    std::lock_guard<std::mutex> hold(mutex_);
    requests_.clear();
}

int32_t ScriptedServer::GetConnectionCount() {
    return listener_.GetAcceptedCount();
}

void ScriptedServer::CloseConnections() {
    listener_.CloseAcceptedSockets();
}

bool ScriptedServer::Router::HandleRequest(CCommTransactionContext* context) {
    return owner_->Answer(context);
}

bool ScriptedServer::Answer(CCommTransactionContext* context) {
    const uint8_t* request = context->GetRequest();
    if (request == nullptr) {
        return manager_.ReleaseContext(context);
    }
    ScriptedRequest received;
    received.type = TransactionHeader(request)->type;
    received.logged_in_user_id = TransactionHeader(request)->logged_in_user_id;
    const int32_t body_length = TransactionHeader(request)->body_length;
    if (body_length > 0) {
        received.body.assign(TransactionBody(request), TransactionBody(request) + body_length);
    }
    ScriptedReply reply;
    bool answered = false;
    Handler handler;
    {
        // A table entry wins over the handler. Both are copied out, so that the handler runs
        // without mutex_ held and may itself call SetReply or Requests, which would otherwise
        // deadlock.
        std::lock_guard<std::mutex> hold(mutex_);
        auto found = replies_.find(received.type);
        if (found != replies_.end()) {
            reply = found->second;
            answered = true;
        } else {
            handler = handler_;
        }
    }
    if (!answered && handler) {
        reply = handler(received);
        answered = true;
    }
    {
        std::lock_guard<std::mutex> hold(mutex_);
        // Recorded after the handler has run, so a handler that calls Requests() does not find the
        // current request there, but before the reply is sent, so a client that has its answer can
        // rely on the record.
        requests_.push_back(received);
    }
    arrived_.notify_all();
    if (!answered || reply.type == COMM_TRANSACTION_6_UNSUPPORTED_RESULT) {
        return context->ReplyUnsupported();
    }
    if (reply.type == 0) {
        return manager_.ReleaseContext(context);
    }
    const auto total = static_cast<int32_t>(COMM_TRANSACTION_HEADER_SIZE + reply.body.size());
    uint8_t* answer = manager_.AllocateReply(total, request);
    if (answer == nullptr) {
        return manager_.ReleaseContext(context);
    }
    TransactionHeader(answer)->type = reply.type;
    // An empty vector's data() may be null, which memcpy must not be given even for zero bytes.
    if (!reply.body.empty()) {
        std::memcpy(TransactionBody(answer), reply.body.data(), reply.body.size());
    }
    return context->SendReply(answer);
}
