#pragma once

#include <memory>

#include "client/testing/client_frame_fixture.h"
#include "testing/seeded_server.h"

// The client's frame, in this process and offscreen, against the seeded
// server (testing/seeded_server.h: products P1, P2 on the basic schema, P3
// without one; users A full control, B read only on P2, C none on P2).
//
//   class MyTest : public SeededClientTest {};
//   TEST_F(MyTest, X) {
//       LogInAs(seeded_.a);                    // starts the server first
//       frame_->...;                           // drive the window
//       auto client = seeded_.LogOn(seeded_.a);  // read back what reached it
//   }
//
// Everything of ClientFrameTest works against this server (WhileOpen,
// ConnectClient, messages and answers); its own StartServer is not used.
class SeededClientTest : public ClientFrameTest {
protected:
    int32_t ClientPort() const override { return seeded_.ClientPort(); }

    // Starts the seeded server once for the test; false (the test failed)
    // when it did not start.
    bool StartSeededServer();
    // Starts the seeded server if needed and makes the frame logged in as
    // the user, with the server data caches filled.
    void LogInAs(const SeededUser& user);

    SeededServer seeded_;
    bool seeded_started_ = false;
};
