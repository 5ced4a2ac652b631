// What a user does while KorvaneClient waits for the server, on an X display
// of its own against the real KorvaneServer: keys typed meanwhile reach, in
// order, the window that has the keyboard once the reply is in, the close
// box used meanwhile ends the program then, and the pointer shows the wait. The server's process is
// held still for the wait, so that the input is sure to meet it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "client/main/tests/display/client_display.h"
#include "client/resources/shell_dialog_resource_ids.h"
#include "client_protocol/client_item_records.h"
#include "foundation/time/steady_time.h"
#include "platform/program_launch.h"
#include "testing/display/display_journey.h"
#include "testing/seeded_server.h"

namespace {

using client_display::kFrame;
using client_display::kLogIn;
using client_display::kItemsTask;
using platform::ScreenNode;
using platform::ScreenState;
using platform::ScreenWindow;

constexpr char kEditTitle[] = "Edit Item";
constexpr char kSummary[] = "Labels print twice";
// Lower case and spaces: a press and a release a character.
constexpr char kTyped[] = "typed at once";

// The server's process stopped while it lives: requests wait for replies.
class HeldServer {
public:
    explicit HeldServer(int pid) : pid_(pid) { held_ = pid_ > 0 && platform::PauseProcess(pid_); }
    ~HeldServer() {
        if (held_) platform::ResumeProcess(pid_);
    }
    HeldServer(const HeldServer&) = delete;
    HeldServer& operator=(const HeldServer&) = delete;
    bool IsHeld() const { return held_; }

private:
    int pid_;
    bool held_ = false;
};

class ClientWaitsOnDisplay : public DisplayJourney {
protected:
    void SetUp() override {
        DisplayJourney::SetUp();
        ASSERT_TRUE(server_.Start()) << server_.Failure();
        std::unique_ptr<CClientInterface> maker = server_.LogOn(server_.b);
        ASSERT_NE(maker, nullptr);
        CClientDataItem item;
        item.ProductID = server_.p1;
        ASSERT_EQ(maker->AddProductRelease(item.ProductID, CBrixString("1.0"), CBrixString(),
                                           &item.ProductReleaseID),
                  0);
        item.ItemTypeID = server_.Catalogue().item_type_ids[0];
        item.ItemPriorityID = server_.Catalogue().priority_id;
        item.Summary = CBrixString(kSummary);
        ASSERT_EQ(maker->AddItem(item), 0);
    }

    // The client logged in as A, its items listed.
    void LaunchWithItems() {
        ASSERT_TRUE(Launch(KORVANE_CLIENT_BINARY,
                           client_display::ServerArguments(server_)));
        ASSERT_TRUE(BringToFront(kLogIn));
        ASSERT_TRUE(
            TypeInto(kLogIn, "the user name", ControlId(kLogInUserName), server_.a.name));
        ASSERT_TRUE(
            TypeInto(kLogIn, "the password", ControlId(kLogInPassword), server_.a.password));
        ASSERT_TRUE(ClickButton(kLogIn, "Log In"));
        ASSERT_TRUE(WaitForWindowGone(kLogIn));
        ASSERT_TRUE(ClickOn(kFrame, "the task", Shown(kItemsTask)));
        ASSERT_TRUE(WaitForTaskChosen(kFrame, kItemsTask));
        ASSERT_TRUE(ClickButton(kFrame, "Apply Filter"));
        ASSERT_TRUE(WaitForInputTaken());
    }

    int ServerPid() { return server_.Session().Server().Pid(); }

    // Waits until the X server shows a pointer for which done holds; the
    // last one read.
    platform::XDisplay::PointerPicture WaitForPointer(
        const std::string& what,
        const std::function<bool(const platform::XDisplay::PointerPicture&)>& done) {
        const int64_t end = SteadyMilliseconds() + kStepTimeoutMs;
        platform::XDisplay::PointerPicture pointer = Display().Pointer();
        while (!done(pointer) && SteadyMilliseconds() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            pointer = Display().Pointer();
        }
        EXPECT_TRUE(done(pointer)) << "did not see " << what;
        return pointer;
    }

    bool WaitForReplyAwaited() {
        return WaitUntil("a reply awaited", [](const ScreenState& state) { return state.waiting; });
    }

    SeededServer server_;
};

// Enter on an item and typing at once: the item's dialog opens once the
// server has answered, and what was typed meanwhile is in it, whole.
TEST_F(ClientWaitsOnDisplay, KeysTypedWhileEnterOpensAnItemReachItsDialogInOrder) {
    LaunchWithItems();
    ASSERT_FALSE(HasFatalFailure());
    Step("select the item");
    const ScreenNode row = WaitForNode(kFrame, "the item's row", [](const ScreenNode& node) {
        return node.qt == "shown" && node.text.find(kSummary) != std::string::npos;
    });
    ASSERT_FALSE(row.qt.empty());
    Click(row);
    ASSERT_TRUE(WaitForInputTaken());
    ASSERT_FALSE(WaitForNode(kFrame, "the row selected", [](const ScreenNode& node) {
                     return node.qt == "shown" && node.text.find(kSummary) != std::string::npos &&
                            node.checked.value_or(false);
                 }).qt.empty());

    Step("Enter and typing while the server is held");
    {
        HeldServer held(ServerPid());
        ASSERT_TRUE(held.IsHeld());
        ASSERT_TRUE(Key("Return"));
        ASSERT_TRUE(WaitForReplyAwaited());
        ASSERT_TRUE(Type(kTyped));
        const int64_t events = 2 * static_cast<int64_t>(std::string(kTyped).size());
        ASSERT_TRUE(WaitUntil("every key kept", [&](const ScreenState& state) {
            return state.waiting && state.kept_input >= events;
        }));
    }

    Step("the dialog with the typed text");
    // Whole and in order, where the dialog puts the keyboard (its editor
    // may begin the sentence with a capital).
    ASSERT_FALSE(WaitForFramed(kEditTitle).title.empty());
    const ScreenNode typed = WaitForNode(kEditTitle, "the typed text", [](const ScreenNode& node) {
        std::string text = node.text;
        std::transform(text.begin(), text.end(), text.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return text.find(kTyped) != std::string::npos;
    });
    EXPECT_FALSE(typed.qt.empty());
}

// The close box used while the client waits: the program ends once the
// reply is in, with status 0.
TEST_F(ClientWaitsOnDisplay, TheCloseBoxUsedDuringAWaitEndsTheProgramAfterIt) {
    LaunchWithItems();
    ASSERT_FALSE(HasFatalFailure());
    Step("close box while the server is held");
    {
        HeldServer held(ServerPid());
        ASSERT_TRUE(held.IsHeld());
        ASSERT_TRUE(ClickButton(kFrame, "Apply Filter"));
        ASSERT_TRUE(WaitForReplyAwaited());
        ClickCloseBox(kFrame);
        ASSERT_TRUE(WaitUntil("the close kept", [](const ScreenState& state) {
            return state.waiting && state.kept_input >= 1 && state.Window(kFrame) != nullptr;
        }));
    }
    Step("exit");
    EXPECT_EQ(WaitForExit(), 0);
    EXPECT_FALSE(HasSanitizerReport()) << ProgramOutput();
}

// While the client waits for the server the pointer over its frame shows
// the wait, and once the reply is in it is the frame's own again.
TEST_F(ClientWaitsOnDisplay, ThePointerShowsTheWaitWhileAReplyIsAwaited) {
    LaunchWithItems();
    ASSERT_FALSE(HasFatalFailure());
    using Pointer = platform::XDisplay::PointerPicture;
    // Over the button the last step clicked.
    const Pointer own = WaitForPointer("a pointer", [](const Pointer& p) { return p.width > 0; });
    ASSERT_GT(own.width, 0);

    Step("a reply awaited");
    {
        HeldServer held(ServerPid());
        ASSERT_TRUE(held.IsHeld());
        ASSERT_TRUE(ClickButton(kFrame, "Apply Filter"));
        ASSERT_TRUE(WaitForReplyAwaited());
        WaitForPointer("the wait's pointer",
                       [&](const Pointer& p) { return p.width > 0 && !(p == own); });
    }

    Step("the reply in");
    ASSERT_TRUE(WaitUntil("the reply in", [](const ScreenState& state) { return !state.waiting; }));
    WaitForPointer("the frame's own pointer", [&](const Pointer& p) { return p == own; });
}

}  // namespace
