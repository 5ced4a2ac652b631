#pragma once

#include <cstdint>

#include "admin/shell/admin_interface.h"
#include "client_protocol/client_interface.h"

// Connections for end-to-end tests that wait up to a minute for each reply:
// a loaded machine running the sanitizer build (several servers start at
// once when the tests run in parallel) may answer later than the libraries'
// default quiet time. Header only: the test links the protocol libraries.
inline constexpr int64_t kTestReplyPatienceMs = 60000;

class PatientAdministrator : public CAdminInterface {
public:
    ~PatientAdministrator() override { Teardown(); }
    bool OnWaitingForReply(CCommTransactionContext*, int64_t waited_ms) override {
        return waited_ms < kTestReplyPatienceMs;
    }
};

class PatientClient : public CClientInterface {
public:
    ~PatientClient() override { Teardown(); }
    bool ContinueWaiting(CCommTransactionContext*, int64_t waited_ms) override {
        return waited_ms < kTestReplyPatienceMs;
    }
};
