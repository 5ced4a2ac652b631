#pragma once

#include <gtest/gtest.h>

// A suite whose server is prepared by its first test, so that a failure to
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
