// KorvaneClient as a user meets its keys, its sprint board and its charts on
// a real display: Tab and Ctrl+Tab in Add Item, F1 and F5 on the board
// (another user changing the sprint meanwhile), the board's header in a
// narrower window, a picker's first width and the Sprint Completion
// labels on their wedges.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "client/main/tests/display/client_display.h"
#include "client/resources/item_dialog_resource_ids.h"
#include "client/resources/shell_dialog_resource_ids.h"
#include "client_protocol/client_item_records.h"
#include "client_protocol/client_planning_records.h"
#include "foundation/time/file_time.h"
#include "testing/display/display_journey.h"
#include "testing/seeded_server.h"

namespace {

using client_display::kFrame;
using client_display::kLogIn;
using platform::ScreenNode;
using platform::ScreenState;
using platform::ScreenWindow;

constexpr int32_t kOk = 1;
// A column view's sideways scroll bar: shown only when its columns are cut.
constexpr int32_t kListHorizontalBar = 8890;
constexpr char kSprint[] = "Display Sprint";
constexpr int64_t kDay = 864000000000LL;

// The brightness people see in a 0x00RRGGBB colour, 0 to 255.
int32_t Brightness(uint32_t rgb) {
    return (299 * static_cast<int32_t>((rgb >> 16) & 0xFF) + 587 * static_cast<int32_t>((rgb >> 8) & 0xFF) +
            114 * static_cast<int32_t>(rgb & 0xFF)) /
           1000;
}

bool Near(uint32_t a, uint32_t b, int32_t tolerance) {
    for (int shift : {0, 8, 16}) {
        if (std::abs(static_cast<int32_t>((a >> shift) & 0xFF) - static_cast<int32_t>((b >> shift) & 0xFF)) >
            tolerance) {
            return false;
        }
    }
    return true;
}

class ClientKeysAndBoard : public DisplayJourney {
protected:
    void SetUp() override {
        DisplayJourney::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(server_.Start()) << server_.Failure();
        other_ = server_.LogOn(server_.b);
        ASSERT_NE(other_, nullptr);
        int64_t release = -1;
        ASSERT_EQ(other_->AddProductRelease(server_.p1, CBrixString("1.0"), CBrixString(), &release), 0);
        // A sprint of P1 with one item, three members and half its time gone.
        CClientDataSprintDefinition sprint;
        sprint.Name = CBrixString(kSprint);
        sprint.ProductID = server_.p1;
        sprint.TargetReleaseID = release;
        sprint.StartTime = GetCurrentFileTime() - 7 * kDay;
        sprint.EndTime = GetCurrentFileTime() + 7 * kDay;
        ASSERT_EQ(other_->AddSprint(sprint), 0);
        sprint_ = sprint.ID;
        for (const SeededUser* member : {&server_.a, &server_.b, &server_.c}) {
            ASSERT_TRUE(other_->AddSprintUser(sprint_, member->id));
        }
        AddSprintItem("Printing stops after the first page");
    }

    // An item of P1 put into the sprint by the other user.
    void AddSprintItem(const std::string& summary) {
        CClientDataItem item;
        item.ProductID = server_.p1;
        item.ItemTypeID = server_.Catalogue().item_type_ids[0];
        item.ItemPriorityID = server_.Catalogue().priority_id;
        item.Summary = CBrixString(summary.c_str());
        ASSERT_EQ(other_->AddItem(item), 0);
        CClientDataSprintItemDefinition entry;
        entry.SprintDefID = sprint_;
        entry.ItemID = item.ID;
        ASSERT_TRUE(other_->AddItemToSprint(entry));
    }

    // Starts the client for the seeded server, the URLs it opens written
    // down.
    bool LaunchWithUrlLog() {
        return DisplayJourney::LaunchWithUrlLog(KORVANE_CLIENT_BINARY,
                                                client_display::ServerArguments(server_));
    }

    // Whether a node of the window's subtree that matches has the focus.
    bool WaitForFocusIn(const std::string& title, const std::string& what, const NodeMatch& match) {
        return !WaitForNode(title, what + " with the focus", [&](const ScreenNode& node) {
                    return match(node) && node.Find([](const ScreenNode& each) { return each.focus; }) != nullptr;
                }).qt.empty();
    }

    // A list's sideways scroll bar is in view: its columns are cut.
    static bool ShowsCutColumns(const ScreenWindow& window) {
        return window.root.Find(ControlId(kListHorizontalBar)) != nullptr;
    }

    void LogIn() {
        ASSERT_TRUE(FillAndPress(
            kLogIn, client_display::LogInFields(server_.a), "Log In"));
        ASSERT_FALSE(WaitForNode(kFrame, "the task Create and View Items", Shown("Create and View Items")).qt.empty());
    }

    // Chooses the sprint in a sprint selector of the frame through its
    // Select Sprint dialog, which opens wide enough for its columns.
    void ChooseSprint(const NodeMatch& selector) {
        ASSERT_TRUE(ClickOn(kFrame, "the sprint selector", selector));
        const ScreenWindow picker = WaitForWindow("Select Sprint");
        ASSERT_FALSE(picker.title.empty());
        ASSERT_TRUE(ClickOn("Select Sprint", "the sprint", Shown(kSprint)));
        EXPECT_FALSE(ShowsCutColumns(WaitForWindow("Select Sprint"))) << "Select Sprint opens with its columns cut";
        SavePicture("select_sprint");
        ASSERT_TRUE(ClickButton("Select Sprint", "OK"));
        ASSERT_TRUE(WaitForWindowGone("Select Sprint"));
    }

    SeededServer server_;
    std::unique_ptr<CClientInterface> other_;
    int64_t sprint_ = -1;
};

TEST_F(ClientKeysAndBoard, KeysBoardAndChartAsAUserMeetsThem) {
    ASSERT_TRUE(LaunchWithUrlLog());
    Step("log in");
    LogIn();
    if (HasFatalFailure()) return;

    Step("Tab and Ctrl+Tab in Add Item");
    ASSERT_TRUE(ClickOn(kFrame, "the task Create and View Items", Shown("Create and View Items")));
    ASSERT_TRUE(ClickButton(kFrame, "Add Item"));
    ASSERT_FALSE(WaitForWindow("Add Item", 10000).title.empty());
    ASSERT_TRUE(ChooseInList("Add Item", ControlId(kItemProductList), "P1"));
    ASSERT_TRUE(TypeInto("Add Item", "the summary", ControlId(kItemSummary), "Keys reach every field"));
    // From the summary Tab goes on to the tabs and into the description,
    // not to a button.
    ASSERT_TRUE(Key("Tab"));
    const NodeMatch tabs_focused = [](const ScreenNode& node) {
        return node.focus && std::any_of(node.parts.begin(), node.parts.end(),
                                         [](const ScreenNode& tab) { return tab.text == "Description"; });
    };
    ASSERT_FALSE(WaitForNode("Add Item", "the tabs with the focus", tabs_focused).qt.empty());
    ASSERT_TRUE(Key("Tab"));
    ASSERT_TRUE(WaitForFocusIn("Add Item", "the description", ControlId(kItemDescription)));
    ASSERT_TRUE(Type("Typed"));
    // Tab is text there; Ctrl+Tab leaves for the buttons, Shift+Tab comes
    // back, Ctrl+Shift+Tab leaves for the tabs and Shift+Tab on for the
    // summary.
    ASSERT_TRUE(Key("Tab"));
    ASSERT_TRUE(WaitForFocusIn("Add Item", "the description after Tab", ControlId(kItemDescription)));
    ASSERT_TRUE(Key("ctrl+Tab"));
    ASSERT_TRUE(WaitForFocusIn("Add Item", "OK", ControlId(kOk)));
    ASSERT_TRUE(Key("shift+Tab"));
    ASSERT_TRUE(WaitForFocusIn("Add Item", "the description again", ControlId(kItemDescription)));
    ASSERT_TRUE(Key("ctrl+shift+Tab"));
    ASSERT_FALSE(WaitForNode("Add Item", "the tabs with the focus again", tabs_focused).qt.empty());
    ASSERT_TRUE(Key("shift+Tab"));
    ASSERT_TRUE(WaitForFocusIn("Add Item", "the summary", ControlId(kItemSummary)));
    SavePicture("add_item");
    ASSERT_TRUE(ClickButton("Add Item", "OK"));
    ASSERT_TRUE(WaitForWindowGone("Add Item"));

    Step("open the sprint's board");
    ASSERT_TRUE(ClickOn(kFrame, "the task View Sprint", Shown("View Sprint")));
    ASSERT_TRUE(WaitForTaskChosen(kFrame, "View Sprint"));
    ChooseSprint(WindowClass("CViewSprintSprintFilterControl"));
    if (HasFatalFailure()) return;
    const ScreenNode card = WaitForNode(kFrame, "the sprint's card", Shown("Printing stops after the first page"));
    ASSERT_FALSE(card.qt.empty());

    Step("F1 on the board");
    Click(card);
    ASSERT_TRUE(Key("F1"));
    EXPECT_TRUE(WaitUntil("the View Sprint help page opened", [&](const ScreenState&) {
        return OpenedUrls().find("/1050.html") != std::string::npos;
    })) << OpenedUrls();

    Step("F5 after another user's change");
    AddSprintItem("Added by another user");
    ASSERT_TRUE(Key("F5"));
    EXPECT_FALSE(WaitForNode(kFrame, "the other user's card", Shown("Added by another user")).qt.empty());

    Step("the header in a 1200-pixel window");
    ASSERT_TRUE(ResizeFrame(kFrame, 1200));
    const NodeMatch header = WindowClass("CViewSprintViewHeader");
    const auto figures = [&](const ScreenNode& node) {
        std::vector<std::string> shown;
        for (const ScreenNode& part : node.parts) {
            EXPECT_TRUE(node.rect.Contains(part.rect)) << "\"" << part.text << "\" is cut at the header's edge";
            shown.push_back(part.text);
        }
        return shown;
    };
    const auto has = [](const std::vector<std::string>& texts, const std::string& start) {
        return std::any_of(texts.begin(), texts.end(),
                           [&](const std::string& text) { return text.rfind(start, 0) == 0; });
    };
    ScreenNode strip = WaitForNode(kFrame, "the board's header", header);
    ASSERT_FALSE(strip.qt.empty());
    ASSERT_TRUE(has(figures(strip), "Product:"));
    // The columns that do not fit wait behind the right arrow.
    for (int click = 0; click < 4 && !has(figures(strip), "Hours Completed:"); ++click) {
        ClickAt(strip.rect.Right() - 7, strip.rect.CentreY());
        ASSERT_TRUE(WaitUntil("the header scrolled", [&](const ScreenState& state) {
            const ScreenWindow* now = state.Window(kFrame);
            const ScreenNode* node = now != nullptr ? now->root.Find(header) : nullptr;
            const auto first = [](const ScreenNode& n) { return n.parts.empty() ? -1 : n.parts[0].rect.x; };
            if (node == nullptr || first(*node) == first(strip)) {
                return false;
            }
            strip = *node;
            return true;
        }));
    }
    EXPECT_TRUE(has(figures(strip), "Hours Completed:"));

    Step("Sprint Completion's labels");
    ASSERT_TRUE(ClickOn(kFrame, "the group Sprint Charts", Shown("Sprint Charts")));
    {
        // The opening group slides its tasks into place: clicked once still.
        ScreenNode task;
        auto moved = std::chrono::steady_clock::now();
        ASSERT_TRUE(WaitUntil("the task Sprint Completion in place", [&](const ScreenState& state) {
            const ScreenWindow* frame = state.Window(kFrame);
            const ScreenNode* now = frame != nullptr ? frame->root.Find(Shown("Sprint Completion")) : nullptr;
            if (now == nullptr) return false;
            if (task.qt.empty() || now->rect.y != task.rect.y) {
                task = *now;
                moved = std::chrono::steady_clock::now();
            }
            return std::chrono::steady_clock::now() - moved > std::chrono::milliseconds(500);
        }));
        Click(task);
    }
    ASSERT_TRUE(WaitForTaskChosen(kFrame, "Sprint Completion"));
    ChooseSprint(WindowClass("CChartFilterSprintFilterControl"));
    if (HasFatalFailure()) return;
    ASSERT_TRUE(ClickButton(kFrame, "Update Chart"));
    const ScreenNode chart = WaitForNode(kFrame, "the chart's labels", [](const ScreenNode& node) {
        return node.cls.find("ChartControl") != std::string::npos && node.parts.size() >= 3;
    });
    ASSERT_FALSE(chart.qt.empty());
    SavePicture("sprint_completion");
    const platform::ScreenImage picture = Picture();
    for (const ScreenNode& label : chart.parts) {
        SCOPED_TRACE(label.text);
        // The wedge is the colour the label's box holds most; the letters
        // are the rest, and read on it: light on a dark wedge.
        std::vector<uint32_t> pixels;
        for (int32_t y = label.rect.y; y < label.rect.Bottom(); ++y) {
            for (int32_t x = label.rect.x; x < label.rect.Right(); ++x) pixels.push_back(picture.At(x, y));
        }
        std::vector<uint32_t> sorted = pixels;
        std::sort(sorted.begin(), sorted.end());
        uint32_t wedge = 0;
        size_t best = 0;
        for (size_t i = 0; i < sorted.size();) {
            size_t j = i;
            while (j < sorted.size() && sorted[j] == sorted[i]) ++j;
            if (j - i > best) {
                best = j - i;
                wedge = sorted[i];
            }
            i = j;
        }
        int32_t letters = 0, sum = 0;
        for (uint32_t pixel : pixels) {
            if (Near(pixel, wedge, 24)) continue;
            ++letters;
            sum += Brightness(pixel);
        }
        ASSERT_GT(letters, 20);
        if (Brightness(wedge) < 128) {
            EXPECT_GT(sum / letters, Brightness(wedge) + 80) << "dark letters on a dark wedge";
        } else {
            EXPECT_LT(sum / letters, Brightness(wedge) - 40) << "light letters on a light wedge";
        }
    }

    Step("exit");
    ClickCloseBox(kFrame);
    EXPECT_EQ(WaitForExit(), 0);
    EXPECT_FALSE(HasSanitizerReport()) << ProgramOutput();
}

}  // namespace
