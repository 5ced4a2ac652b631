#pragma once

#include <gtest/gtest.h>

#include <QTimer>
#include <functional>
#include <memory>

#include <initializer_list>
#include <string>
#include <vector>

#include "admin/testing/admin_frame_fixture.h"
#include "testing/scripted_body.h"
#include "testing/scripted_server.h"

// The all-users data folder (server configuration, site settings) becomes
// a folder of the test's own, so that nothing reaches this computer's.
void UsePrivateCommonFolder(const std::string& folder);
void ForgetPrivateCommonFolder();

// The frame logged in as admin to the real server.
class ServerWindowsTest : public AdminFrameTest {
protected:
    void SetUp() override;
    void TearDown() override;
    void LogIn();
    // A connection of the administrator library of its own, logged in as a
    // second administrator (admin is logged in through the frame), to read
    // back what the windows sent.
    std::unique_ptr<CAdminInterface> ConnectSecondAdministrator();
};

// The frame logged in as admin to a scripted server, which answers the
// log-in and whatever a test adds; everything else gets "not handled".
class ScriptedWindowsTest : public AdminFrameTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // The body of the latest request of that type; empty when none came.
    std::vector<uint8_t> LastBody(int32_t type);
    size_t CountRequests(int32_t type);

    ScriptedServer scripted_;
};

// The generic boolean reply (type 7) with that value.
ScriptedReply AckReply(uint8_t value);

// Texts as an administrator body carries them: the string records, then 8
// zero bytes for each.
ScriptedBody& AdminTextsOf(ScriptedBody& body, std::initializer_list<CBrixString> texts);

// Calls open, which opens a modal dialog of type D, and acts on the dialog
// once it shows with the focus; act must end it. Unlike a single posted
// look, the polling goes on through the server waits of the dialog's
// opening, which run their own event loops.
template <class D>
void WhileShown(const std::function<void()>& open, const std::function<void(D&)>& act) {
    bool acted = false;
    int polls = 0;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        ui::Window* focus = ui::Window::GetFocus();
        ui::Window* top = focus != nullptr ? focus->GetTopLevel() : nullptr;
        D* dialog = dynamic_cast<D*>(top);
        if (dialog == nullptr || !dialog->IsWindowVisible()) {
            // Ten seconds and more without the dialog: give up.
            if (++polls > 1000) {
                poll.stop();
            }
            return;
        }
        poll.stop();
        acted = true;
        act(*dialog);
    });
    poll.start();
    open();
    poll.stop();
    EXPECT_TRUE(acted) << "the dialog did not open";
}
