// What KorvaneClient shows of a choice, on a real display and by the keys:
// Select User opens with the chosen user selected and scrolled into view
// only as far as it needs; in an item's description made at the console
// (bare line breaks) Shift+End highlights the line, and Ctrl+B makes bold
// exactly what was highlighted, read back from the server.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "admin_protocol/user_rights_manager.h"
#include "client/resources/filter_header_resource_ids.h"
#include "client/resources/item_dialog_resource_ids.h"
#include "client/main/tests/display/client_display.h"
#include "client/resources/shell_dialog_resource_ids.h"
#include "client_protocol/client_item_records.h"
#include "testing/display/display_journey.h"
#include "testing/display/row_in_view.h"
#include "testing/seeded_server.h"

namespace {

using platform::ScreenImage;
using platform::ScreenNode;
using platform::ScreenRect;
using platform::ScreenState;
using platform::ScreenWindow;

using client_display::kFrame;
using client_display::kItemsTask;
using client_display::kLogIn;
constexpr char kSelectUser[] = "Select User";
constexpr char kEditItem[] = "Edit Item";
constexpr char kSummary[] = "Made at the console";
// Lines joined as the console joins them.
constexpr char kDescription[] = "first line\nsecond one\nthird";

class ClientShownAsChosen : public DisplayJourney {
protected:
    void SetUp() override {
        DisplayJourney::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(server_.Start()) << server_.Failure();
        const int64_t group =
            server_.Session().AddGroup("Forty", {{server_.p1, kRightsFullControl}});
        ASSERT_GE(group, 0);
        for (int i = 1; i <= 40; ++i) {
            char name[8];
            std::snprintf(name, sizeof name, "u%02d", i);
            ASSERT_GE(server_.Session().AddUser(name, SeededServer::kPassword, group), 0) << name;
        }
        std::unique_ptr<CClientInterface> console = server_.LogOn(server_.b);
        ASSERT_NE(console, nullptr);
        // An item is saved only with a release.
        int64_t release = -1;
        ASSERT_EQ(
            console->AddProductRelease(server_.p1, CBrixString("1.0"), CBrixString(), &release), 0);
        CClientDataItem item;
        item.ProductID = server_.p1;
        item.ProductReleaseID = release;
        item.ItemTypeID = server_.Catalogue().item_type_ids[0];
        item.ItemPriorityID = server_.Catalogue().priority_id;
        item.Summary = CBrixString(kSummary);
        item.Description = CBrixString(kDescription);
        ASSERT_EQ(console->AddItem(item), 0);
        item_ = item.ID;
    }

    // Whether a node that matches has the keyboard now.
    bool HasKeyboard(const std::string& title, const NodeMatch& match) {
        const ScreenState state = Screen();
        const ScreenWindow* window = state.Window(title);
        const ScreenNode* node = window != nullptr ? window->root.Find(match) : nullptr;
        return node != nullptr &&
               node->Find([](const ScreenNode& each) { return each.focus; }) != nullptr;
    }
    // Presses the key until a node that matches has the keyboard, at most
    // times times; false (with a failure) when it never did.
    bool PressUntil(const std::string& key, const std::string& title, const std::string& what,
                    const NodeMatch& match, int times) {
        for (int press = 0; press < times; ++press) {
            if (!Key(key) || !WaitForInputTaken())
                return false;
            if (HasKeyboard(title, match))
                return true;
        }
        ADD_FAILURE() << key << " " << times << " times did not give " << what << " the keyboard";
        return false;
    }

    // Logs in as A by the keys and opens the items by the task panel's,
    // with the keyboard in the filter's first field.
    void LogInAndOpenTheItems() {
        ASSERT_TRUE(Launch(KORVANE_CLIENT_BINARY, client_display::ServerArguments(server_)));
        Step("log in");
        ASSERT_FALSE(WaitForFramed(kLogIn).title.empty());
        ASSERT_TRUE(Type(server_.a.name));
        ASSERT_TRUE(Key("Tab"));
        ASSERT_TRUE(Type(SeededServer::kPassword));
        ASSERT_TRUE(Key("Return"));
        ASSERT_TRUE(WaitForWindowGone(kLogIn));
        Step("the items by the task panel's keys");
        const NodeMatch panel = WindowClass("CMainTaskPanel");
        ASSERT_FALSE(WaitForNode(kFrame, "the task " + std::string(kItemsTask), Shown(kItemsTask))
                         .qt.empty());
        ASSERT_TRUE(PressUntil("F6", kFrame, "the task panel", panel, 6));
        const ScreenNode tasks = WaitForNode(kFrame, "the task panel's tasks", panel);
        size_t index = 0;
        while (index < tasks.parts.size() && tasks.parts[index].text != kItemsTask)
            ++index;
        ASSERT_LT(index, tasks.parts.size());
        for (size_t press = 0; press < tasks.parts.size(); ++press)
            ASSERT_TRUE(Key("Up"));
        for (size_t press = 0; press < index; ++press)
            ASSERT_TRUE(Key("Down"));
        ASSERT_TRUE(Key("Return"));
        ASSERT_TRUE(WaitForTaskChosen(kFrame, kItemsTask));
        const NodeMatch header_field = [](const ScreenNode& node) {
            return node.qt == "QComboBox" && node.id != 0 && !node.items.empty() &&
                   node.Find([](const ScreenNode& each) { return each.focus; }) != nullptr;
        };
        ASSERT_TRUE(PressUntil("F6", kFrame, "the filter's first field", header_field, 6));
    }

    // The list of the shown Select User, once it shows its rows and the
    // program has taken the keys that opened it.
    ScreenNode SelectUserList() {
        const NodeMatch list = [](const ScreenNode& node) {
            return WindowClass("CSelectUserDisplay")(node) && node.parts.size() >= 2;
        };
        if (WaitForFramed(kSelectUser).title.empty() ||
            WaitForNode(kSelectUser, "the users", list).qt.empty() || !WaitForInputTaken()) {
            return ScreenNode();
        }
        const ScreenState state = Screen();
        const ScreenWindow* dialog = state.Window(kSelectUser);
        const ScreenNode* now = dialog != nullptr ? dialog->root.Find(list) : nullptr;
        return now != nullptr ? *now : ScreenNode();
    }

    SeededServer server_;
    int64_t item_ = -1;
};

// The filter's Assigned To picker opened on u30 of the forty users: the
// row is selected and shown at the list's bottom, the list scrolled no
// further.
TEST_F(ClientShownAsChosen, SelectUserShowsTheChosenUserScrolledOnlyIntoView) {
    LogInAndOpenTheItems();
    ASSERT_FALSE(HasFatalFailure());

    Step("u30 chosen in the Assigned To picker");
    const NodeMatch picker = ControlId(kControlAssignedTo);
    ASSERT_TRUE(PressUntil("Tab", kFrame, "the Assigned To picker", picker, 12));
    ASSERT_TRUE(Key("alt+Down"));
    ASSERT_FALSE(SelectUserList().qt.empty());
    ASSERT_TRUE(Type("u30"));
    ASSERT_FALSE(WaitForNode(kSelectUser, "u30 selected", [](const ScreenNode& node) {
                     return node.qt == "shown" && node.text.rfind("u30", 0) == 0 &&
                            node.checked.value_or(false);
                 }).qt.empty());
    ASSERT_TRUE(Key("Return"));
    ASSERT_TRUE(WaitForWindowGone(kSelectUser));
    const NodeMatch showing_u30 = [&](const ScreenNode& node) {
        return picker(node) && node.Find([](const ScreenNode& each) {
            return each.qt == "shown" && each.text == "u30";
        }) != nullptr;
    };
    ASSERT_FALSE(WaitForNode(kFrame, "the picker showing u30", showing_u30).qt.empty());

    Step("the picker opened again on u30");
    ASSERT_TRUE(Key("alt+Down"));
    const ScreenNode list = SelectUserList();
    ASSERT_FALSE(list.qt.empty());
    SavePicture("u30-chosen");
    EXPECT_EQ(row_in_view::CheckChosenRowBelowFirstScreenful(list, Picture(), "u30"), "");
    // The keyboard starts on the chosen user: Enter keeps it.
    ASSERT_TRUE(Key("Return"));
    ASSERT_TRUE(WaitForWindowGone(kSelectUser));
    EXPECT_FALSE(WaitForNode(kFrame, "the picker still showing u30", showing_u30).qt.empty());

    Step("exit");
    ExpectCleanExit(kFrame);
}

// Where the screen shows a colour: the rows (screen y) that hold it, and
// the leftmost and rightmost column.
struct Extent {
    int32_t top = 1 << 30, bottom = -1, left = 1 << 30, right = -1;
    bool Empty() const { return bottom < 0; }
    void Add(int32_t x, int32_t y) {
        top = std::min(top, y);
        bottom = std::max(bottom, y);
        left = std::min(left, x);
        right = std::max(right, x);
    }
};

// The lines of text an area shows: each a run of pixel rows with a pixel
// other than the background, with its leftmost and rightmost such pixel.
std::vector<Extent> TextLines(const ScreenImage& picture, const ScreenRect& area,
                              uint32_t background) {
    std::vector<Extent> lines;
    bool in_line = false;
    for (int32_t y = area.y; y < area.Bottom(); ++y) {
        bool ink = false;
        for (int32_t x = area.x; x < area.Right(); ++x) {
            if (picture.At(x, y) == background)
                continue;
            if (!in_line)
                lines.emplace_back();
            in_line = ink = true;
            lines.back().Add(x, y);
        }
        in_line = ink;
    }
    return lines;
}

// The characters a formatting string makes bold, as (line, index): its
// font records (##id,size,bold,...) and runs (#id,line,first,last).
std::set<std::pair<int, int>> BoldCharacters(const std::string& formatting) {
    std::map<long, bool> bold;
    std::set<std::pair<int, int>> characters;
    size_t at = 0;
    while ((at = formatting.find('#', at)) != std::string::npos) {
        long id = 0, a = 0, b = 0, c = 0;
        if (formatting.compare(at, 2, "##") == 0) {
            if (std::sscanf(formatting.c_str() + at + 2, "%ld,%ld,%ld", &id, &a, &b) == 3) {
                bold[id] = b != 0;
            }
            at += 2;
            continue;
        }
        if (std::sscanf(formatting.c_str() + at + 1, "%ld,%ld,%ld,%ld", &id, &a, &b, &c) == 4 &&
            bold[id]) {
            for (long i = b; i <= c; ++i)
                characters.emplace(static_cast<int>(a), static_cast<int>(i));
        }
        ++at;
    }
    return characters;
}

// Edit Item on the console's item: in its description, Shift+End from the
// second line's start highlights that line's every letter and nothing of
// the first, and Ctrl+B then OK stores those letters bold, no more and no
// fewer.
TEST_F(ClientShownAsChosen, ShiftEndHighlightsWhatCtrlBThenMakesBold) {
    LogInAndOpenTheItems();
    ASSERT_FALSE(HasFatalFailure());

    Step("F5, the item, Enter");
    ASSERT_TRUE(Key("F5"));
    const NodeMatch row = [](const ScreenNode& node) {
        return node.qt == "shown" && node.text.find(kSummary) != std::string::npos;
    };
    ASSERT_FALSE(WaitForNode(kFrame, "the console's item", row).qt.empty());
    ASSERT_TRUE(PressUntil("Tab", kFrame, "the item list", WindowClass("CManageItemsDisplay"), 20));
    ASSERT_TRUE(Key("space"));
    ASSERT_FALSE(WaitForNode(kFrame, "the item selected", [&](const ScreenNode& node) {
                     return row(node) && node.checked.value_or(false);
                 }).qt.empty());
    ASSERT_TRUE(Key("Return"));
    ASSERT_FALSE(WaitForFramed(kEditItem).title.empty());
    // Edit Item opens with the keyboard in the description, where Tab is text.
    ASSERT_FALSE(
        WaitForNode(kEditItem, "the description with the keyboard", [](const ScreenNode& node) {
            return ControlId(kItemDescription)(node) &&
                   node.Find([](const ScreenNode& each) { return each.focus; }) != nullptr;
        }).qt.empty());

    Step("the second line's start, then Shift+End");
    const NodeMatch text = [](const ScreenNode& node) {
        return node.qt == "shown" && node.text.find("second one") != std::string::npos;
    };
    const ScreenNode shown = WaitForNode(kEditItem, "the description's text", text);
    ASSERT_FALSE(shown.qt.empty());
    ASSERT_TRUE(Key("ctrl+Home"));
    ASSERT_TRUE(Key("Down"));
    ASSERT_TRUE(Key("Home"));
    ASSERT_TRUE(WaitForInputTaken());
    const ScreenImage before = Picture();
    ASSERT_TRUE(Key("shift+End"));
    ASSERT_TRUE(WaitForInputTaken());
    SavePicture("second-line-highlighted");
    const ScreenImage after = Picture();

    // The lines as drawn before, on the editor's background; the highlight
    // is the colour most of the changed pixels took.
    const ScreenRect& area = shown.rect;
    std::map<uint32_t, int> counts;
    for (int32_t y = area.y; y < area.Bottom(); ++y) {
        for (int32_t x = area.x; x < area.Right(); ++x)
            ++counts[before.At(x, y)];
    }
    uint32_t background = 0;
    for (const auto& [colour, count] : counts) {
        if (count > counts[background])
            background = colour;
    }
    const std::vector<Extent> lines = TextLines(before, area, background);
    ASSERT_GE(lines.size(), 3u) << "the description does not show its three lines";
    counts.clear();
    for (int32_t y = area.y; y < area.Bottom(); ++y) {
        for (int32_t x = area.x; x < area.Right(); ++x) {
            if (after.At(x, y) != before.At(x, y))
                ++counts[after.At(x, y)];
        }
    }
    ASSERT_FALSE(counts.empty()) << "Shift+End changed nothing on the screen";
    uint32_t highlight = counts.begin()->first;
    for (const auto& [colour, count] : counts) {
        if (count > counts[highlight])
            highlight = colour;
    }
    Extent highlighted;
    for (int32_t y = area.y; y < area.Bottom(); ++y) {
        for (int32_t x = area.x; x < area.Right(); ++x) {
            if (after.At(x, y) == highlight)
                highlighted.Add(x, y);
        }
    }
    ASSERT_FALSE(highlighted.Empty());
    EXPECT_GT(highlighted.top, lines[0].bottom) << "the first line is highlighted too";
    EXPECT_LT(highlighted.bottom, lines[2].top) << "the third line is highlighted too";
    EXPECT_LE(highlighted.left, lines[1].left + 1) << "the line's first letter is not highlighted";
    EXPECT_GE(highlighted.right, lines[1].right - 1) << "the line's last letter is not highlighted";

    Step("Ctrl+B, then OK");
    ASSERT_TRUE(Key("ctrl+b"));
    // The bold line stays highlighted alone.
    ASSERT_TRUE(WaitForInputTaken());
    SavePicture("second-line-bold");
    const ScreenImage bold = Picture();
    Extent still;
    for (int32_t y = area.y; y < area.Bottom(); ++y) {
        for (int32_t x = area.x; x < area.Right(); ++x) {
            if (bold.At(x, y) == highlight)
                still.Add(x, y);
        }
    }
    EXPECT_GT(still.top, lines[0].bottom) << "after Ctrl+B the first line is highlighted too";
    // Ctrl+Tab leaves the editor for OK, enabled by the change.
    ASSERT_TRUE(Key("ctrl+Tab"));
    ASSERT_FALSE(WaitForNode(kEditItem, "OK enabled with the keyboard", [](const ScreenNode& node) {
                     return ControlId(1)(node) && node.enabled && node.focus;
                 }).qt.empty());
    ASSERT_TRUE(Key("Return"));
    ASSERT_TRUE(WaitForWindowGone(kEditItem));
    std::string formatting;
    std::string description;
    ASSERT_TRUE(WaitUntil("a formatting stored", [&](const ScreenState&) {
        std::unique_ptr<CClientInterface> reader = server_.LogOn(server_.b);
        CClientDataItem stored;
        if (reader == nullptr || reader->GetItem(item_, stored) != 0)
            return false;
        formatting = CBrixString(stored.DescriptionTL).GetAnsi();
        description = CBrixString(stored.Description).GetAnsi();
        return !formatting.empty();
    }));
    // The letters as they were, whatever the line breaks.
    description.erase(std::remove(description.begin(), description.end(), '\r'), description.end());
    EXPECT_EQ(description, kDescription);
    std::set<std::pair<int, int>> expected;
    for (int i = 0; i < 10; ++i)
        expected.emplace(1, i);
    EXPECT_EQ(BoldCharacters(formatting), expected) << formatting;

    Step("exit");
    ExpectCleanExit(kFrame);
}

}  // namespace
