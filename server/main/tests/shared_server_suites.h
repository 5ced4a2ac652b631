#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "testing/database_dump.h"
#include "testing/server_session_fixture.h"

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

// The server is started, and set up, before the suite's first test; a start
// or setup that fails keeps its reason in setup_failure_, and every test
// fails with it. A suite with more to set up calls StartServer first from its
// own SetUpTestSuite, and StopServer last from its own TearDownTestSuite.
template <class Suite>
class StartedServerSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite() { StartServer(); }
    static void TearDownTestSuite() { StopServer(); }
    void SetUp() override { ASSERT_TRUE(setup_failure_.empty()) << setup_failure_; }

    static bool StartServer(const std::vector<std::string>& arguments = {},
                            const std::vector<std::string>& launcher = {}) {
        fixture_ = new ServerSessionFixture;
        if (!fixture_->Start(arguments, launcher)) {
            setup_failure_ = fixture_->Failure();
            return false;
        }
        return true;
    }
    static void StopServer() {
        delete fixture_;
        fixture_ = nullptr;
    }

    CAdminInterface& Admin() { return fixture_->Admin(); }

    // Runs the step and lists every difference it left in the server's
    // whole database; *answered is what the step returned.
    static std::vector<DumpDifference> StoredBy(const std::function<bool()>& step, bool* answered) {
        StepDifferences stored = DifferencesAcross(fixture_->Server().DatabaseFolder(), step);
        EXPECT_TRUE(stored.error.empty()) << stored.error;
        *answered = stored.answered;
        return std::move(stored.differences);
    }

    static inline ServerSessionFixture* fixture_ = nullptr;
    static inline std::string setup_failure_;
};
