#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

#include "admin/shell/admin_interface.h"
#include "foundation/text/brix_list.h"
#include "foundation/text/owned_records.h"
#include "testing/scripted_body.h"
#include "testing/scripted_server.h"

// Texts as an administrator body allots them: the string records one behind
// the other, then zeros up to 16 bytes beyond each text's byte size with
// terminator.
ScriptedBody& AdminTexts(ScriptedBody& body, std::initializer_list<CBrixString> texts);
inline ScriptedBody AdminTexts(std::initializer_list<CBrixString> texts) {
    ScriptedBody body;
    AdminTexts(body, texts);
    return body;
}

// A list reply: the count, then the entries as given.
std::vector<uint8_t> AdminList(int32_t count, std::initializer_list<std::vector<uint8_t>> entries);

// The log-in reply: may edit administrators, result.
std::vector<uint8_t> LoginReply(uint8_t may_edit, int32_t result);
// The generic boolean reply.
ScriptedReply Ack(uint8_t value = 1);
// The reply to an add: the new record's id, then the result.
inline ScriptedReply AddReply(int32_t type, int64_t id, int32_t result) {
    return {type, ScriptedBody().I64(id).I32(result)};
}
// A reply of the result alone.
inline ScriptedReply ResultReply(int32_t type, int32_t result) {
    return {type, ScriptedBody().I32(result)};
}

// One sender's exchange: the request body it must send, the reply the
// server gives, and the result the sender must return.
struct RequestCase {
    const char* name;
    int32_t type;
    std::vector<uint8_t> body;
    ScriptedReply reply;
    std::function<int64_t(CAdminInterface&)> call;
    int64_t result;
};

// An administrator that counts its connection callbacks and keeps waiting
// for a slow reply up to a limit of the test's choosing.
class CountingAdmin : public CAdminInterface {
public:
    ~CountingAdmin() override { Teardown(); }
    void OnConnectionDropped() override { ++dropped; }
    void OnConnectionChanged() override { ++changed; }
    bool OnWaitingForReply(CCommTransactionContext*, int64_t waited_ms) override {
        return waited_ms < wait_limit_ms;
    }
    std::atomic<int> dropped{0};
    std::atomic<int> changed{0};
    std::atomic<int64_t> wait_limit_ms{10000};
};

// A scripted server and an administrator logged in to it as "Admin" (the
// stored spelling of the log-in name "admin").
class AdminSession : public ::testing::Test {
protected:
    void SetUp() override;
    // Logs in again after the fixture's log-in; false when that failed.
    bool Relogin();
    // The body of the latest request of type; fails the test when none came.
    std::vector<uint8_t> LastBody(int32_t type);
    // Runs each case against the server and checks request bytes and result.
    void ExpectRequests(const std::vector<RequestCase>& cases);

    ScriptedServer server;
    CountingAdmin admin;
};

// Records of one kind collected from a getter; deleted with the holder.
template <class Record>
class Records {
public:
    ~Records() { DeleteOwnedRecords<Record>(list); }
    Record* At(int32_t index) { return static_cast<Record*>(list.GetAt(index)); }
    int32_t Count() const { return list.GetCount(); }
    CBrixList list;
};
