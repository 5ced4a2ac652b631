#include <gtest/gtest.h>

#include <QTimer>
#include <memory>
#include <string>

#include "client/resources/shell_dialog_resource_ids.h"
#include "client/shell/about_dialog.h"
#include "client/shell/client_change_password_dialog.h"
#include "client/testing/client_frame_fixture.h"
#include "platform/ui/messages.h"
#include "platform/ui/services.h"

namespace {

class ClientConnectionTest : public ClientFrameTest {
protected:
    static std::string Text(CBrixString text) {
        text.MakeAnsi();
        return text.GetAnsi();
    }
    static bool IsEnabled(ui::Dialog& dialog, int32_t id) {
        ui::Window* control = dialog.GetDlgItem(id);
        return control != nullptr && control->IsWindowEnabled();
    }
};

TEST_F(ClientConnectionTest, StoppingTheServerClosesOpenDialogsAndLogsOut) {
    ASSERT_TRUE(StartServer());
    CreateFrameLoggedIn();
    ASSERT_TRUE(frame_->IsLoggedIn());
    admin_->Disconnect();
    bool closed = false;
    int64_t result = 0;
    WhileOpen<CAboutDialog>([&] { frame_->OnAbout(); },
                            [&](CAboutDialog& about) {
                                EXPECT_EQ(frame_->GetOpenDialogCount(), 1);
                                ASSERT_TRUE(server_.Stop());
                                // The loss comes as a posted message; the
                                // dialog closes itself.
                                closed = WaitUntil([&] { return about.GetResult() != -1; }, 30000);
                                result = about.GetResult();
                                if (!closed) about.EndDialog(ui::IDOK);
                            });
    EXPECT_TRUE(closed);
    EXPECT_EQ(result, ui::IDCANCEL) << "a dialog closed by the loss ends as Cancel";
    ASSERT_TRUE(WaitUntil([&] { return !frame_->messages.empty(); }));
    ASSERT_EQ(frame_->messages.size(), 1u);
    EXPECT_EQ(frame_->messages[0].text,
              "The network connection with the Korvane Server closed unexpectedly.");
    EXPECT_EQ(frame_->messages[0].style, static_cast<uint32_t>(ui::MB_ICONERROR));
    EXPECT_FALSE(frame_->IsLoggedIn());
    EXPECT_TRUE(frame_->GetNotLoggedInDisplay().IsWindowVisible());
    // What is stored from now on belongs to nobody's section.
    EXPECT_EQ(Text(frame_->GetClientOptions()->GetCurrentUserName()), "Client");
}

TEST_F(ClientConnectionTest, ChangePasswordFollowsThePolicyAndTheNewPasswordWorks) {
    ASSERT_TRUE(StartServer());
    ASSERT_TRUE(SetServerPolicies(false, false));
    CreateFrame([&](CLoginDialog& dialog) { FillAndLogIn(dialog, kUser, kPassword, true); });
    ASSERT_TRUE(frame_->IsLoggedIn());
    EXPECT_FALSE(frame_->IsPasswordChangeAllowed());
    frame_->OnChangePassword();  // nothing opens

    frame_->OnLogOut();
    ASSERT_TRUE(SetServerPolicies(false, true));
    LogInThroughDialog(kUser, kPassword, true);
    ASSERT_TRUE(frame_->IsLoggedIn());
    ASSERT_TRUE(frame_->IsPasswordChangeAllowed());

    const std::string changed = "Changed-Pass-2";
    WhileOpen<CClientChangePasswordDialog>(
        [&] { frame_->OnChangePassword(); },
        [&](CClientChangePasswordDialog& dialog) {
            EXPECT_EQ(Text(dialog.GetDlgItemText(kChangePasswordUserName)), kUser);
            // The remembered password fills both boxes.
            EXPECT_EQ(Text(dialog.GetDlgItemText(kChangePasswordNew)), kPassword);
            EXPECT_TRUE(IsEnabled(dialog, ui::IDOK));
            dialog.SetDlgItemText(kChangePasswordNew, CBrixString(changed.c_str()));
            EXPECT_FALSE(IsEnabled(dialog, ui::IDOK)) << "the boxes differ";
            dialog.SetDlgItemText(kChangePasswordConfirm, CBrixString(changed.c_str()));
            EXPECT_TRUE(IsEnabled(dialog, ui::IDOK));

            // Refused by the server meanwhile: the dialog stays.
            ASSERT_TRUE(SetServerPolicies(false, false));
            dialog.OnCommand(ui::IDOK, ui::BN_CLICKED);
            EXPECT_EQ(dialog.GetResult(), -1);
            ASSERT_EQ(frame_->messages.size(), 1u);
            EXPECT_EQ(frame_->messages[0].text,
                      "An error occurred changing the password for 'dana'.");
            EXPECT_EQ(frame_->messages[0].style, static_cast<uint32_t>(ui::MB_ICONERROR));
            EXPECT_EQ(ui::Window::GetFocus(), dialog.GetDlgItem(kChangePasswordNew));
            EXPECT_TRUE(IsEnabled(dialog, ui::IDOK));

            ASSERT_TRUE(SetServerPolicies(false, true));
            dialog.OnCommand(ui::IDOK, ui::BN_CLICKED);
            EXPECT_EQ(dialog.GetResult(), ui::IDOK);
        });
    ASSERT_EQ(frame_->messages.size(), 2u);
    EXPECT_EQ(frame_->messages[1].text, "The password for 'dana' was changed successfully.");
    EXPECT_EQ(frame_->messages[1].style, static_cast<uint32_t>(ui::MB_ICONINFORMATION));
    EXPECT_TRUE(frame_->GetRememberedPassword().IsEmpty()) << "the old password is forgotten";

    // Another client logs in with the new password once the frame is out.
    frame_->OnLogOut();
    EXPECT_TRUE(ConnectClient(kUser, changed) != nullptr);
    PatientClient old;
    old.SetServerHost(CBrixString("127.0.0.1"));
    old.SetServerPort(server_.ClientPort());
    EXPECT_EQ(old.ConnectToServer(CBrixString(kUser), CBrixString(kPassword)), 2);
}

}  // namespace
