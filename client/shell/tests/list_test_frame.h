#pragma once

// The client's frame for the tests of lists, filters and pickers that need
// no server: the client fixture's frame, its automatic log-in cancelled, its
// message boxes recorded.

#include <string>

#include "client/testing/client_frame_fixture.h"

class ListFrameTest : public ClientFrameTest {
protected:
    void SetUp() override {
        ClientFrameTest::SetUp();
        CreateFrameFor("");
    }

    std::string Path(const std::string& name) const { return user_folder_ + name; }
};
