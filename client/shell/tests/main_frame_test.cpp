/*
 * Takes the main frame through its life on a scripted desktop: start without a configured server,
 * log-in requests, loss of the connection, and closing with the options saved. The fixture points
 * the user and common data at a temporary folder, and Start() creates the frame and runs its
 * posted messages. ObservedFrame stands between the frame and the user, counting log-in requests,
 * recording message boxes and refusing to close on demand. Tests that start twice use the folder
 * to carry the first frame's settings to the second.
 */
#include "client/shell/main_frame.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "client/resources/client_resource_ids.h"
#include "client/resources/client_resources.h"
#include "desktop/ui/client_non_resizable_dialog.h"
#include "desktop/ui/toolkit_messages.h"
#include "foundation/options/site_secrets.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/resources.h"
#include "platform/ui/testing/gui_harness.h"

namespace {

constexpr int32_t kDialog = 31950;
constexpr ui::DialogItem kItems[] = {
    {ui::IDOK, ui::ControlKind::DefPushButton, "OK", 10, 10, 50, 14, 0},
    {ui::IDCANCEL, ui::ControlKind::PushButton, "Cancel", 70, 10, 50, 14, 0},
};
constexpr ui::DialogTemplate kTemplates[] = {{kDialog, "Details", 140, 40, 0, kItems, std::size(kItems)}};

// The frame with the log-in command and the panels' veto observed.
class ObservedFrame : public CMainFrame {
public:
    // Counts the request and opens no log-in, so the tests can tell how often the frame asked.
    void OnLogIn() override { ++log_ins; }
    bool CanClosePanels() override { return !refuse_close; }
    // Keeps the text and answers OK at once, since a real box would wait for a user.
    int32_t ShowMessageBoxText(ui::Window*, const CBrixString& text, const CBrixString&, uint32_t,
                               bool) override {
        messages.push_back(text);
        return ui::IDOK;
    }
    int log_ins = 0;
    std::vector<CBrixString> messages;
    bool refuse_close = false;
};

class MainFrameTest : public ui::testing::GuiTest {
protected:
    static void SetUpTestSuite() {
        RegisterClientResources();
        ui::Resources::RegisterDialogs(kTemplates, std::size(kTemplates));
    }

    void SetUp() override {
        GuiTest::SetUp();
        ASSERT_TRUE(folder_.isValid());
        // Made here because a test writes its word list into the folder before any frame has
        // started.
        std::filesystem::create_directories(UserFolder());
        setenv("KORVANE_USER_DATA_DIR", UserFolder().c_str(), 1);
        setenv("KORVANE_COMMON_DATA_DIR", folder_.filePath("common").toStdString().c_str(), 1);
        // Removes values inherited from outside the test, and does so before the reload below,
        // which would otherwise pick them up.
        for (const char* name : {kSecretCipherBaseText, kSecretCipherFillByte, kSecretFileKeyText}) {
            unsetenv(name);
        }
        ReloadSiteSecrets();
        Scripted().SetWorkArea(ui::Rect{0, 0, 1600, 1000});
    }

    void TearDown() override {
        unsetenv("KORVANE_USER_DATA_DIR");
        unsetenv("KORVANE_COMMON_DATA_DIR");
        ReloadSiteSecrets();
        GuiTest::TearDown();
    }

    // Ends with a slash, so a file name can be added directly, as in UserFolder() + "custom.dic".
    std::string UserFolder() const { return folder_.filePath("user").toStdString() + "/"; }

    // A frame made as the program makes it, its posted messages run.
    std::unique_ptr<ObservedFrame> Start() {
        auto frame = std::make_unique<ObservedFrame>();
        EXPECT_TRUE(frame->Create());
        // The log-in request comes by a posted message, so without this the count would still be 0
        // when the caller looks.
        ProcessEvents(50);
        return frame;
    }

    QTemporaryDir folder_;
};

TEST_F(MainFrameTest, StartsLoggedOutWithItsLookAndAsksForTheLogIn) {
    auto frame = Start();
    ASSERT_TRUE(frame->IsWindow());
    // No server configured: this computer's name stands in, so Log In comes.
    EXPECT_EQ(frame->log_ins, 1);
    EXPECT_FALSE(frame->GetIcon().isNull());
    EXPECT_FALSE(frame->IsLoggedIn());
    // -1 stands for no user.
    EXPECT_EQ(frame->GetLoggedInUserId(), -1);
    EXPECT_TRUE(frame->GetUserSectionName().IsEmpty());

    CResourceMessagingDisplay& display = frame->GetNotLoggedInDisplay();
    EXPECT_TRUE(display.IsWindowVisible());
    ASSERT_EQ(display.GetLines().size(), 2u);
    EXPECT_TRUE(display.GetLines()[0] == "You are not logged in to the Korvane Server.");
    EXPECT_TRUE(display.HasImage(1));

    // Never smaller than 950 x 550.
    frame->MoveWindow(10, 10, 400, 300);
    ProcessEvents(50);
    // The move above asked for 400 x 300, and the frame answers with its minimum. At least is
    // enough, since the exact size is not the point.
    EXPECT_GE(frame->GetWindowRect().Width(), 950);
    EXPECT_GE(frame->GetWindowRect().Height(), 550);

    // Ctrl+L asks again; not while a log-in runs.
    ASSERT_TRUE(WaitForActive(frame.get()));
    Key(Qt::Key_L, Qt::ControlModifier, frame.get());
    EXPECT_EQ(frame->log_ins, 2);
    // While a log-in runs the frame reports no server address, and Ctrl+L leaves the count at 2.
    frame->SetLogInBusy(true);
    EXPECT_FALSE(frame->HasServerAddress());
    Key(Qt::Key_L, Qt::ControlModifier, frame.get());
    EXPECT_EQ(frame->log_ins, 2);
}

TEST_F(MainFrameTest, ClosingSavesTheOptionsWithClientCurrentUnlessAPanelRefuses) {
    {
        auto frame = Start();
        frame->GetClientOptions()->SetServerName(CBrixString("tracker.example:9000"));
        frame->GetClientOptions()->SelectUser(CBrixString("Dana"));
        frame->GetClientOptions()->SetManageItemsColumnLayout(CBrixString("10,20"));

        frame->refuse_close = true;
        // A panel's refusal stops the close and the window stays, so the same frame can be closed
        // by the second message.
        frame->SendMessage(ui::WM_CLOSE);
        EXPECT_TRUE(frame->IsWindow());
        frame->refuse_close = false;
        frame->SendMessage(ui::WM_CLOSE);
        EXPECT_FALSE(frame->IsWindow());
        // The window is gone but the frame object and its options remain, so the current user can
        // still be read. Closing put "Client" in place of "Dana".
        EXPECT_TRUE(frame->GetClientOptions()->GetCurrentUserName() == "Client");
    }
    // The next start finds both sections, with "Client" current.
    auto frame = Start();
    CClientOptions* options = frame->GetClientOptions();
    EXPECT_TRUE(options->GetCurrentUserName() == "Client");
    CBrixString server;
    ASSERT_TRUE(options->GetServerName(&server));
    EXPECT_TRUE(server == "tracker.example:9000");
    // The section was saved as "Dana" and is found as "dana": user names are matched without
    // regard to case.
    options->SelectUser(CBrixString("dana"));
    EXPECT_TRUE(options->GetManageItemsColumnLayout() == "10,20");
}

TEST_F(MainFrameTest, LostConnectionClosesRegisteredDialogsAndShowsTheLoggedOutView) {
    auto frame = Start();
    // Hidden first, so that finding it visible later proves the lost connection brought it back.
    frame->GetNotLoggedInDisplay().SetVisible(false);
    CClientNonResizableDialog dialog(kDialog, frame.get());
    dialog.SetFrame(frame.get());
    ASSERT_TRUE(dialog.CreateModeless(frame.get()));

    // The message is posted and not sent, so the test has to run events until the dialog has
    // closed.
    ui::PostMessage(frame.get(), ui::kMsgConnectionLost, 0, 0);
    EXPECT_TRUE(WaitUntil([&] { return !dialog.IsWindow(); }));
    EXPECT_EQ(dialog.GetResult(), ui::IDCANCEL);
    EXPECT_TRUE(frame->GetNotLoggedInDisplay().IsWindowVisible());
    ASSERT_EQ(frame->messages.size(), 1u);
    // Nothing told why: the message names what may have happened.
    const std::string message = CBrixString(frame->messages[0]).GetAnsi();
    // rfind with position 0 can match at the very start only, which makes this a test for the
    // beginning of the text.
    EXPECT_EQ(message.rfind("The network connection with the Korvane Server closed unexpectedly.", 0), 0u);
    EXPECT_NE(message.find("logged you out"), std::string::npos) << message;
}

TEST_F(MainFrameTest, WordListComesFromTheUsersFileAndIsEmptiedAtClose) {
    {
        // Binary mode writes the line ends as given, and the inner block closes the file before
        // the frame reads it.
        std::ofstream custom(UserFolder() + "custom.dic", std::ios::binary);
        custom << "korvane\r\nCafé\r\n";
    }
    auto frame = Start();
    // At least 2, since the list may hold words beyond the two written here.
    EXPECT_GE(frame->GetDictionaryWordCount(), 2);
    EXPECT_TRUE(frame->IsDictionaryWord(CBrixString("Korvane")));
    // The lookup ignores case for accented letters too, and the word comes back in lower case:
    // "CAFÉ" finds the "Café" of the file, stored as "café".
    const CBrixString* stored = frame->FindDictionaryWord(CBrixString("CAFÉ"));
    ASSERT_NE(stored, nullptr);
    EXPECT_TRUE(*stored == "café");
    frame->SendMessage(ui::WM_CLOSE);
    EXPECT_EQ(frame->GetDictionaryWordCount(), 0);
}

TEST_F(MainFrameTest, HelpPagesLieInKVClientHelpAmongTheProgramsDataFiles) {
    // Not created: the help path needs the object but no window.
    ObservedFrame frame;
    // Beside the program in a build tree, share/korvane/client/ installed.
    CBrixString expected = CMainFrame::GetInstallFolder();
    expected.AppendAnsi("KVClientHelp/");
    EXPECT_TRUE(frame.GetHelpFilePath() == expected);
}

}  // namespace
