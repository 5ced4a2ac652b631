/*
 * Starts the seeded server once per test, trying again on the next call if a start failed, and
 * logs the frame in to it.
 */
#include "client/testing/seeded_client_fixture.h"

bool SeededClientTest::StartSeededServer() {
    if (!seeded_started_) {
        seeded_started_ = seeded_.Start();
        if (!seeded_started_) {
            ADD_FAILURE() << "the seeded server did not start: " << seeded_.Failure();
        }
    }
    return seeded_started_;
}

void SeededClientTest::LogInAs(const SeededUser& user) {
    ASSERT_TRUE(StartSeededServer());
    CreateFrameLoggedIn(user.name, user.password);
    ASSERT_TRUE(frame_->IsLoggedIn());
}
