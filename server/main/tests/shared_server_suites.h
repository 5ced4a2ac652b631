#pragma once

#include <gtest/gtest.h>

#include "server/main/tests/server_session_fixture.h"

// Suites whose tests share one server. Suite is the suite's own class, so
// that each suite keeps its own state.

// The server is prepared by the suite's first test, so that a failure to
// prepare it fails that test (a failure in SetUpTestSuite would only mark the
// tests skipped) and every later test says why it cannot run. Suite gives
// static void Prepare().
template <class Suite>
class PreparedSuite : public ::testing::Test {
protected:
    void SetUp() override {
        if (!prepared_) {
            prepared_ = true;
            Suite::Prepare();
            ready_ = !HasFatalFailure();
        }
        ASSERT_TRUE(ready_) << "the suite's server could not be prepared";
    }

private:
    static inline bool prepared_ = false;
    static inline bool ready_ = false;
};

// The server is started before the suite's first test; every test fails with
// the reason when it could not start.
template <class Suite>
class StartedServerSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        fixture_ = new ServerSessionFixture;
        started_ = fixture_->Start();
    }
    static void TearDownTestSuite() {
        delete fixture_;
        fixture_ = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(started_) << fixture_->Failure(); }

    CAdminInterface& Admin() { return fixture_->Admin(); }

    static inline ServerSessionFixture* fixture_ = nullptr;
    static inline bool started_ = false;
};
