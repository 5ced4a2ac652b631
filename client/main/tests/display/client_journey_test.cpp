#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "client_protocol/client_item_filter.h"
#include "client_protocol/client_item_records.h"
#include "testing/display/display_journey.h"
#include "testing/seeded_server.h"

namespace {

using platform::ScreenWindow;

constexpr char kFrameTitle[] = "Korvane Client";
constexpr char kLogInTitle[] = "Log In to Korvane Server";
// The log-in dialog's fields.
constexpr int32_t kLogInUserName = 22097;
constexpr int32_t kLogInPassword = 22094;
// Add Item's fields.
constexpr int32_t kItemDescription = 22005;
constexpr int32_t kItemProductList = 22011;
constexpr int32_t kItemSummary = 22014;
constexpr char kSummary[] = "Printing stops after the first page";
// The paints an idle frame may make in two seconds (a caret's blink, a
// clock): far below one a frame, as an endless repaint makes.
constexpr int64_t kIdlePaintsAllowed = 20;

class ClientOnDisplay : public DisplayJourney {
protected:
    void StartSeededServer() {
        ASSERT_TRUE(server_.Start()) << server_.Failure();
    }

    bool LaunchForServer() {
        return Launch(KORVANE_CLIENT_BINARY, {"--server", "127.0.0.1:" + std::to_string(server_.ClientPort())});
    }

    // The items the user B sees, by id, with their summaries.
    std::vector<std::pair<int64_t, std::string>> StoredItems() {
        std::vector<std::pair<int64_t, std::string>> found;
        std::unique_ptr<CClientInterface> reader = server_.LogOn(server_.b);
        EXPECT_NE(reader, nullptr);
        if (reader == nullptr) return found;
        CClientDataItemFilter filter;
        filter.ShowInactive = 1;
        CBrixOptimizedMap items;
        EXPECT_EQ(reader->QueryItems(filter, items), 0);
        for (void* value = items.GetFirst(); value != nullptr; value = items.GetNext()) {
            auto* item = static_cast<CClientDataItem*>(value);
            found.emplace_back(item->ID, item->Summary.GetAnsi());
            delete item;
        }
        items.RemoveAll();
        return found;
    }

    SeededServer server_;
};

TEST_F(ClientOnDisplay, LogInDismissedAndFrameClosedEndsWithStatusZero) {
    ASSERT_TRUE(Launch(KORVANE_CLIENT_BINARY));
    Step("log-in dialog");
    ASSERT_FALSE(WaitForWindow(kLogInTitle).title.empty());
    Key("Escape");
    ASSERT_TRUE(WaitForWindowGone(kLogInTitle));
    Step("close box");
    ClickCloseBox(kFrameTitle);
    EXPECT_EQ(WaitForExit(), 0);
    EXPECT_FALSE(HasSanitizerReport()) << ProgramOutput();
}

TEST_F(ClientOnDisplay, FirstDayFromLogInToExit) {
    StartSeededServer();
    {
        // An item is added to a release of its product: P1 gets one.
        std::unique_ptr<CClientInterface> other = server_.LogOn(server_.b);
        ASSERT_NE(other, nullptr);
        int64_t release = -1;
        ASSERT_EQ(other->AddProductRelease(server_.p1, CBrixString("1.0"), CBrixString(), &release), 0);
    }
    ASSERT_TRUE(LaunchForServer());

    Step("log in");
    ASSERT_FALSE(WaitForWindow(kLogInTitle).title.empty());
    ASSERT_TRUE(TypeInto(kLogInTitle, "the user name", ControlId(kLogInUserName), server_.a.name));
    ASSERT_TRUE(TypeInto(kLogInTitle, "the password", ControlId(kLogInPassword), SeededServer::kPassword));
    ASSERT_TRUE(ClickButton(kLogInTitle, "Log In"));
    ASSERT_TRUE(WaitForWindowGone(kLogInTitle));
    const ScreenWindow frame = WaitForWindow(kFrameTitle);
    ASSERT_FALSE(frame.title.empty());
    // Most of the 1600 x 1000 screen, the ribbon's commands shown.
    EXPECT_GE(frame.root.rect.w, 1200);
    EXPECT_GE(frame.root.rect.h, 800);
    ASSERT_FALSE(WaitForNode(kFrameTitle, "the task Create and View Items", Shown("Create and View Items")).qt.empty());
    ExpectCommandsCurrent();

    Step("idle");
    {
        // Logged on and left alone, the frame does not paint without end.
        const std::optional<platform::ProbeCounters> before = Probe().Counters();
        ASSERT_TRUE(before.has_value());
        const auto start = std::chrono::steady_clock::now();
        std::this_thread::sleep_until(start + std::chrono::seconds(2));
        const std::optional<platform::ProbeCounters> after = Probe().Counters();
        ASSERT_TRUE(after.has_value());
        std::string painted;
        for (const auto& [name, count] : after->painted) {
            const auto earlier = before->painted.find(name);
            const int64_t made = count - (earlier != before->painted.end() ? earlier->second : 0);
            if (made > 0) painted += " " + name + "=" + std::to_string(made);
        }
        EXPECT_LE(after->paints - before->paints, kIdlePaintsAllowed) << "painted:" << painted;
    }

    Step("open the items");
    ASSERT_TRUE(ClickOn(kFrameTitle, "the task Create and View Items", Shown("Create and View Items")));
    ASSERT_FALSE(WaitForNode(kFrameTitle, "Add Item", Caption("Add Item")).qt.empty());
    ExpectCommandsCurrent();

    Step("add an item");
    // One click: the first click in a panel just shown counts.
    ASSERT_TRUE(ClickButton(kFrameTitle, "Add Item"));
    const ScreenWindow add = WaitForWindow("Add Item", 10000);
    ASSERT_FALSE(add.title.empty()) << "one click on Add Item did not open the dialog";
    ExpectCommandsCurrent();
    ASSERT_TRUE(ChooseInList("Add Item", ControlId(kItemProductList), "P1"));
    ASSERT_TRUE(TypeInto("Add Item", "the summary", ControlId(kItemSummary), kSummary));
    // The description is a rich text editor of ours: typed into once it
    // has the caret.
    ASSERT_TRUE(ClickOn("Add Item", "the description", ControlId(kItemDescription)));
    ASSERT_FALSE(WaitForNode("Add Item", "the description with the caret", [](const platform::ScreenNode& node) {
                     return ControlId(kItemDescription)(node) &&
                            node.Find([](const platform::ScreenNode& each) { return each.focus; }) != nullptr;
                 }).qt.empty());
    ASSERT_TRUE(Type("The second page comes out blank."));
    ASSERT_TRUE(ClickButton("Add Item", "OK"));
    ASSERT_TRUE(WaitForWindowGone("Add Item"));
    {
        const auto stored = StoredItems();
        ASSERT_EQ(stored.size(), 1u);
        EXPECT_EQ(stored.front().second, kSummary);
    }
    ExpectCommandsCurrent();

    Step("apply a filter");
    // The filter header's Item Type list: the drop-down that offers Defect.
    ASSERT_TRUE(ChooseInList(kFrameTitle, [](const platform::ScreenNode& node) {
        return node.qt == "QComboBox" &&
               std::find(node.items.begin(), node.items.end(), "Defect") != node.items.end();
    }, "Defect"));
    ASSERT_TRUE(ClickButton(kFrameTitle, "Apply Filter"));
    EXPECT_FALSE(WaitForNode(kFrameTitle, "the new item's row", [](const platform::ScreenNode& node) {
                     return node.qt == "shown" && node.text.find(kSummary) != std::string::npos;
                 }).qt.empty());
    EXPECT_FALSE(WaitForNode(kFrameTitle, "Clear Filter enabled", [](const platform::ScreenNode& node) {
                     return Caption("Clear Filter")(node) && node.enabled;
                 }).qt.empty());
    ExpectCommandsCurrent();

    Step("exit");
    ClickCloseBox(kFrameTitle);
    EXPECT_EQ(WaitForExit(), 0);
    EXPECT_FALSE(HasSanitizerReport()) << ProgramOutput();
}

}  // namespace
