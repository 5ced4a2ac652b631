/*
 * Tests the filter selectors and the equal/not-equal toggle in real windows, with scripted answers
 * in place of the selection dialogs. The Scripted templates override the hooks a selector calls
 * for its caches, its dialog and its change reports. A click, key or direct call therefore runs
 * the script, and the test then reads the ids, the text and the reports. FilterSelectorsTest
 * supplies the shared caches and parent window, and Place must wire a selector to them before use.
 * SelectorHoverTest adds a controlled cursor and clock, so tooltip delays are stepped through
 * instead of waited out.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <map>
#include <string>
#include <vector>

#include "client/items/negate_filter_control.h"
#include "client/items/set_filter_controls.h"
#include "client/items/testing/fake_caches.h"
#include "client/shell/single_filter_controls.h"
#include "client/testing/client_frame_fixture.h"
#include "foundation/time/file_time.h"
#include "platform/ui/window_styles.h"

namespace {

// What a scripted dialog answers: OK with the ids, or Cancel.
struct Script {
    bool ok = false;
    std::vector<int64_t> ids;
    // Assigning a new Script puts this back to 0, so the count covers only the time since the last
    // assignment.
    int runs = 0;
};

// A selector of kind Base whose names come from the test's caches, whose
// dialog is the script and which counts its change reports.
template <typename Base>
class ScriptedSet : public Base {
public:
    CServerDataCaches* GetCaches() const override { return caches; }
    // Writes to chosen only on OK. On Cancel the vector stays as the control passed it and false
    // is the whole answer.
    bool RunSelectionDialog(std::vector<int64_t>* chosen) override {
        ++script.runs;
        if (script.ok) *chosen = script.ids;
        return script.ok;
    }
    void OnSelectionChanged() override { ++changes; }

    FakeCaches* caches = nullptr;
    Script script;
    int changes = 0;
};

template <typename Base>
class ScriptedSingle : public Base {
public:
    CServerDataCaches* GetCaches() const override { return caches; }
    bool RunSelectionDialog(int64_t* chosen) override {
        ++script.runs;
        // OK with no ids is reported as -1, the value for no selection. If the script lists
        // several ids, only the first is used.
        if (script.ok) *chosen = script.ids.empty() ? -1 : script.ids.front();
        return script.ok;
    }
    // Keeps the values in order, so a test can tell a report of -1 from no report at all.
    void OnSelectionChanged(int64_t id) override { reported.push_back(id); }

    FakeCaches* caches = nullptr;
    Script script;
    std::vector<int64_t> reported;
};

// A header that paints itself in one colour and counts the flips.
class Host : public ui::Window, public CNegateFilterHost {
public:
    ui::Window* GetHostWindow() override { return this; }
    // The address of the member, so it stays valid when a test assigns a new picture to image.
    const QImage* GetHostImage() override { return &image; }
    void OnNegateToggleChanged(CNegateFilterControl*) override { ++flips; }

    QImage image;
    int flips = 0;
};

constexpr ui::COLORREF kWhite = ui::RGB(255, 255, 255);
constexpr ui::COLORREF kDisabled = ui::RGB(238, 238, 244);

class FilterSelectorsTest : public ClientFrameTest {
protected:
    void SetUp() override {
        ClientFrameTest::SetUp();
        CreateFrameFor("");
        // The ids are chosen for the tests: product 2 is missing, so a selection of 1, 2, 3 has a
        // gap, and S1 has a higher id than S2, so ordering by id would show.
        caches_.AddProduct(1, "Alpha");
        caches_.AddProduct(3, "Gamma");
        caches_.AddStep(7, "S1");
        caches_.AddStep(5, "S2");
        caches_.AddUser(40, "Dana");
        caches_.AddSprint(50, "Sprint 1");
        caches_.AddSprint(51, "Sprint 2");
        caches_.AddRelease(60, "1.0");
        ASSERT_TRUE(parent_.CreateEx(nullptr, 0, ui::WS_VISIBLE, ui::Rect{100, 100, 500, 300}));
    }

    // Creates the selector on the test's window at rect.
    template <typename Control>
    void Place(Control& control, const ui::Rect& rect) {
        // Caches and frame come before Create, so the selector can look up names from the start.
        control.caches = &caches_;
        control.SetFrame(frame_.get());
        ASSERT_TRUE(control.Create(&parent_, 300));
        ASSERT_TRUE(control.SetInitialSize());
        // The client area is 24 wide at first; the border adds one pixel on each side, making 26.
        // The check has to come before MoveWindow replaces that size.
        EXPECT_EQ(control.GetClientRect().Width() + 2, 26);
        control.MoveWindow(rect);
        control.ShowWindow(ui::SW_SHOW);
    }
    static std::string Text(const CFilterSelectorControl& control) {
        // The result is a std::string of its own, so it outlives the temporary CBrixString it is
        // read from.
        return CBrixString(control.GetText()).IsEmpty() ? "" : CBrixString(control.GetText()).GetAnsi();
    }

    FakeCaches caches_;
    ui::Window parent_;
};

TEST_F(FilterSelectorsTest, SetTextsSkipIdsThatLeftTheCacheAndOwnersStillReadThem) {
    ScriptedSet<CProductFilterControl> products;
    Place(products, ui::Rect{10, 10, 200, 30});
    EXPECT_EQ(Text(products), "");
    // Id 2 is not in the caches. The text and the walk skip it, giving Alpha and Gamma, but
    // GetSelectedIds still returns 1, 2, 3, so the filter itself loses nothing.
    for (int64_t id : {1, 2, 3}) products.AddSelectedId(id);
    EXPECT_TRUE(products.UpdateText());
    EXPECT_EQ(Text(products), "Alpha, Gamma");
    EXPECT_EQ(products.GetSelectedIds(), (std::vector<int64_t>{1, 2, 3}));
    std::vector<std::string> walked;
    for (auto* p = products.GetFirstSelectedProduct(); p != nullptr; p = products.GetNextSelectedProduct()) {
        walked.push_back(p->Name.GetAnsi());
    }
    EXPECT_EQ(walked, (std::vector<std::string>{"Alpha", "Gamma"}));

    // Without a frame there are no names.
    CProductFilterControl orphan;
    orphan.AddSelectedId(1);
    EXPECT_FALSE(orphan.UpdateText());
    EXPECT_TRUE(orphan.GetText().IsEmpty());
}

TEST_F(FilterSelectorsTest, OkTakesTheDialogsOrderAndCancelChangesNothing) {
    ScriptedSet<CStepFilterControl> steps;
    Place(steps, ui::Rect{10, 10, 200, 30});
    steps.script = {true, {7, 5}};
    Click(&steps, ui::Point{20, 8});
    EXPECT_EQ(steps.script.runs, 1);
    EXPECT_EQ(Text(steps), "S1, S2");
    EXPECT_EQ(steps.changes, 1);
    EXPECT_TRUE(steps.IsStepSelected(5));

    // The new script starts its count at 0, so runs == 1 after the click proves that the dialog
    // did open and was cancelled.
    steps.script = {false, {}};
    Click(&steps, ui::Point{20, 8});
    EXPECT_EQ(steps.script.runs, 1);
    EXPECT_EQ(steps.GetSelectedIds(), (std::vector<int64_t>{7, 5}));
    EXPECT_EQ(steps.changes, 1);
}

TEST_F(FilterSelectorsTest, UserAndSprintSelectorsReportAsTheirDialogsClose) {
    ScriptedSingle<CUserFilterControl> user;
    Place(user, ui::Rect{10, 10, 200, 30});
    // Setting the user from code is silent: reported is still empty after this call and the Cancel
    // that follows.
    ASSERT_TRUE(user.SetSelectedUser(40));
    EXPECT_EQ(Text(user), "Dana");
    user.script = {false, {}};
    user.ChooseSelection();
    EXPECT_TRUE(user.reported.empty()) << "Cancel reports nothing";
    EXPECT_EQ(user.GetSelectedUser(), 40);
    // OK with an empty list clears the field. The script turns it into -1, the text becomes empty
    // and one report of -1 is made.
    user.script = {true, {}};
    user.ChooseSelection();
    EXPECT_EQ(user.GetSelectedUser(), -1);
    EXPECT_EQ(Text(user), "");
    EXPECT_EQ(user.reported, (std::vector<int64_t>{-1}));

    ScriptedSingle<CSprintFilterControl> sprint;
    Place(sprint, ui::Rect{10, 40, 200, 60});
    EXPECT_EQ(sprint.GetHover(), nullptr) << "no tooltip";
    // Unlike the user selector, this one reports on Cancel too. The list is exactly {50} after the
    // Cancel, and the later OK with 51 appends a second report.
    sprint.SetSelectedSprint(50);
    sprint.script = {false, {}};
    sprint.ChooseSelection();
    EXPECT_EQ(sprint.reported, (std::vector<int64_t>{50})) << "Cancel still reports the sprint";
    sprint.script = {true, {51}};
    sprint.ChooseSelection();
    EXPECT_EQ(sprint.reported, (std::vector<int64_t>{50, 51}));
    EXPECT_EQ(Text(sprint), "Sprint 2");
}

TEST_F(FilterSelectorsTest, AReleaseSelectorPicksOnlyWithinAScopeOfProducts) {
    ScriptedSet<CProductReleaseFilterControl> releases;
    Place(releases, ui::Rect{10, 10, 200, 30});
    // The script would answer OK with 60, so the 0 runs below come from the selector refusing to
    // open and not from a Cancel.
    releases.script = {true, {60}};
    Click(&releases, ui::Point{20, 8});
    EXPECT_EQ(releases.script.runs, 0) << "an empty scope ignores clicks";

    // The -1 and the second 1 are dropped, leaving 1 and 3 as the scope.
    EXPECT_TRUE(releases.SetProducts({1, -1, 1, 3}));
    EXPECT_EQ(releases.GetProductScope(), (std::vector<int64_t>{1, 3}));
    Click(&releases, ui::Point{20, 8});
    EXPECT_EQ(releases.script.runs, 1);
    EXPECT_EQ(Text(releases), "1.0");

    // -1 stands for no product. Emptying the scope also drops release 60, since a release can be
    // chosen only within a product.
    EXPECT_TRUE(releases.SetSingleProduct(-1));
    EXPECT_TRUE(releases.GetProductScope().empty());
    EXPECT_TRUE(releases.GetSelectedIds().empty());
    EXPECT_EQ(Text(releases), "");
}

TEST_F(FilterSelectorsTest, SelectorsPaintTheirBackgroundTextAndIcon) {
    ScriptedSet<CProductFilterControl> products;
    Place(products, ui::Rect{10, 10, 210, 32});
    products.AddSelectedId(1);
    products.UpdateText();
    // The sample points count back from the right edge. With a client width of 198, plain
    // background is read at x = 158, the icon is looked for in 182 to 197, and column 181 must
    // still be background.
    const int32_t width = products.GetClientRect().Width();
    for (bool enabled : {true, false}) {
        products.EnableWindow(enabled);
        products.RedrawWindow();
        ProcessEvents();
        const QImage image = Grab(&products);
        KeepImage(image, enabled ? "enabled" : "disabled");
        // The window's own border lies outside its client area.
        const auto pixel = [&](int x, int y) { return PixelAt(image, x + 1, y + 1); };
        const ui::COLORREF background = enabled ? kWhite : kDisabled;
        EXPECT_EQ(pixel(width - 40, 17), background) << enabled;
        // Looks for one pixel that differs from the background, because the exact glyph pixels
        // depend on the font.
        bool text = false;
        for (int x = 5; x < 40 && !text; ++x)
            for (int y = 3; y < 17 && !text; ++y) text = pixel(x, y) != background;
        EXPECT_TRUE(text) << "the name from (5,3)";
        bool icon = false;
        for (int x = width - 16; x < width && !icon; ++x)
            for (int y = 2; y < 18 && !icon; ++y) icon = pixel(x, y) != background;
        EXPECT_TRUE(icon) << "the icon at (w - 16, 2)";
        // The column just left of the icon is untouched, so the icon starts no earlier than w -
        // 16.
        EXPECT_EQ(pixel(width - 17, 10), background);
    }
}

TEST_F(FilterSelectorsTest, TheKeysOfADropDownListOpenAFocusedPickerThatShowsAFocusFrame) {
    ScriptedSingle<CUserFilterControl> user;
    Place(user, ui::Rect{10, 10, 210, 32});
    ScriptedSet<CProductFilterControl> products;
    Place(products, ui::Rect{10, 40, 210, 62});
    // Keyboard focus and key presses need an active top-level window, so this comes before the
    // first SetFocus.
    ASSERT_TRUE(WaitForActive(&parent_));
    // The frame's first dot, at (1,1) of the client area, past the border.
    const auto frame_dot = [&] {
        ProcessEvents();
        return PixelAt(Grab(&user), 2, 2);
    };
    const auto focus = [&](ui::Window& control) {
        control.SetFocus();
        return WaitUntil([&] { return control.HasFocus(); });
    };
    ASSERT_TRUE(focus(user));
    KeepImage(Grab(&user), "focused");
    // Sampled while user has the focus. The same dot is read again once products has it, and the
    // two colours must differ.
    const ui::COLORREF focused = frame_dot();
    ASSERT_TRUE(focus(products));
    EXPECT_EQ(frame_dot(), kWhite) << "the frame goes with the keyboard";
    EXPECT_NE(focused, kWhite) << "a focus frame marks the field with the keyboard";
    ASSERT_TRUE(focus(user));

    struct Press {
        int key;
        Qt::KeyboardModifiers modifiers;
        // The running total after the press, not the number of runs it causes.
        int runs;
    };
    // Space, F4 and Alt+Down each open the picker, taking the total from 0 to 3. Plain Down,
    // Ctrl+F4 and A must leave it at 3.
    const Press presses[] = {
        {Qt::Key_Space, Qt::NoModifier, 1}, {Qt::Key_F4, Qt::NoModifier, 2},
        {Qt::Key_Down, Qt::AltModifier, 3}, {Qt::Key_Down, Qt::NoModifier, 3},
        {Qt::Key_F4, Qt::ControlModifier, 3}, {Qt::Key_A, Qt::NoModifier, 3},
    };
    // Set once, outside the loop, because a new script would restart the count the table relies
    // on.
    user.script = {true, {40}};
    for (const Press& press : presses) {
        Key(press.key, press.modifiers);
        EXPECT_EQ(user.script.runs, press.runs) << press.key << " " << press.modifiers.toInt();
    }
    EXPECT_EQ(Text(user), "Dana");
    EXPECT_EQ(products.script.runs, 0) << "only the field with the keyboard opens";
    // With user disabled and the focus on products, Space must open only products; user's total
    // stays at 3.
    user.EnableWindow(false);
    ASSERT_TRUE(focus(products));
    products.script = {true, {3}};
    Key(Qt::Key_Space);
    EXPECT_EQ(products.script.runs, 1);
    EXPECT_EQ(Text(products), "Gamma");
    EXPECT_EQ(user.script.runs, 3);
}

TEST_F(FilterSelectorsTest, TheToggleShowsTheHeaderBehindItAndFlipsOnEveryClick) {
    Host host;
    ASSERT_TRUE(host.CreateEx(&parent_, 0, ui::WS_CHILD | ui::WS_VISIBLE, ui::Rect{0, 0, 300, 60}));
    host.image = QImage(300, 60, QImage::Format_ARGB32);
    // The header is filled before the toggle is shown, since the toggle takes its background from
    // this picture.
    host.image.fill(QColor(10, 120, 200));
    CNegateFilterControl toggle;
    toggle.SetHost(&host);
    ASSERT_TRUE(toggle.Create(&host, 301));
    ASSERT_TRUE(toggle.InitHidden());
    EXPECT_FALSE(toggle.IsWindowVisible());
    toggle.MoveWindow(ui::Rect{100, 20, 116, 36});
    ASSERT_TRUE(toggle.Activate());
    ProcessEvents();
    const QImage image = Grab(&toggle);
    KeepImage(image, "toggle");
    EXPECT_EQ(PixelAt(image, 0, 0), ui::RGB(10, 120, 200)) << "the header's picture behind it";
    EXPECT_EQ(PixelAt(image, 7, 7), ui::RGB(40, 150, 60)) << "the green plus of equal";

    // The toggle starts as equal, so odd clicks give not equal and even ones equal: true, false,
    // true. The host hears of each click.
    for (int click = 1; click <= 3; ++click) {
        Click(&toggle, ui::Point{8, 8});
        EXPECT_EQ(toggle.IsNotEqual(), click % 2 == 1);
        EXPECT_EQ(host.flips, click);
    }
    ProcessEvents();
    EXPECT_EQ(PixelAt(Grab(&toggle), 7, 7), ui::RGB(200, 40, 40)) << "the red minus of not equal";
    // Space flips the toggle that has the keyboard.
    ASSERT_TRUE(WaitForActive(&parent_));
    toggle.SetFocus();
    ASSERT_TRUE(WaitUntil([&] { return toggle.HasFocus(); }));
    // The third click left it at not equal, so the first Space returns it to equal and the second
    // sets not equal again.
    Key(Qt::Key_Space);
    EXPECT_FALSE(toggle.IsNotEqual());
    EXPECT_EQ(host.flips, 4);
    Key(Qt::Key_Space);
    EXPECT_TRUE(toggle.IsNotEqual());
    EXPECT_EQ(host.flips, 5);
    // Deactivating hides the toggle and resets it to equal without telling the host, which is why
    // flips stays at 5.
    ASSERT_TRUE(toggle.Deactivate());
    EXPECT_FALSE(toggle.IsNotEqual());
    EXPECT_FALSE(toggle.IsWindowVisible());
    EXPECT_EQ(host.flips, 5);
}

// The cursor and the clock are the test's; the timer ticks every 10 ms.
class SelectorHoverTest : public FilterSelectorsTest {
protected:
    void SetUp() override {
        FilterSelectorsTest::SetUp();
        Place(products_, ui::Rect{10, 10, 210, 32});
        products_.GetHover()->SetPeriod(10);
        ASSERT_TRUE(WaitForActive(&parent_));
        // ClientToScreen converts the point in place, so cursor_ holds screen coordinates from
        // here on. The tooltip's position is compared with it later.
        cursor_ = ui::Point{50, 10};
        products_.ClientToScreen(cursor_);
        SetCursor(cursor_);
    }
    // Moves onto the selector, then rests there for the given time.
    bool RestFor(int64_t milliseconds) {
        // The clock is set before the move and advanced only once tracking has begun, so the rest
        // is measured from start_. Times are in units of 100 ns: 1500 ms adds 15,000,000. The
        // result is false both when tracking never begins and when no tooltip appears before the
        // wait ends.
        SetNow(start_);
        MouseMove(&products_, ui::Point{50, 10});
        if (!WaitUntil([&] { return products_.GetHover()->IsTracking(); })) return false;
        SetNow(start_ + milliseconds * 10000);
        return WaitUntil([&] { return products_.GetHover()->IsShown(); }, 300);
    }

    ScriptedSet<CProductFilterControl> products_;
    ui::Point cursor_;
    // RestFor goes back to this time on each call, so the rests in one test do not add up.
    const int64_t start_ = 133000000000000000LL;
};

TEST_F(SelectorHoverTest, ARestOfOneAndAHalfSecondsShowsTheTextBelowTheCursor) {
    products_.AddSelectedId(1);
    products_.AddSelectedId(3);
    products_.UpdateText();
    EXPECT_FALSE(RestFor(1200));

    // The text becomes 130 x's plus ", Gamma", 137 characters. Broken at 60 it gives lines of 60,
    // 60 and 17, and 17 is the 130 + 7 - 120 below.
    std::string name(130, 'x');
    caches_.AddProduct(1, name);  // replaces Alpha
    products_.UpdateText();
    ASSERT_TRUE(RestFor(1500));
    CTooltipWindow* tooltip = products_.GetHover()->GetTooltip();
    ASSERT_EQ(tooltip->GetLineCount(), 3);
    EXPECT_EQ(tooltip->GetLine(0).GetLength(), 60);
    EXPECT_EQ(tooltip->GetLine(2).GetLength(), 130 + 7 - 120);
    const ui::Rect shown = tooltip->GetWindowRect();
    EXPECT_EQ(shown.left, cursor_.x);
    EXPECT_EQ(shown.top, cursor_.y + 20);
    EXPECT_TRUE(products_.GetHover()->IsTimerEnabled()) << "watching for the pointer's leaving";

    MouseMove(&products_, ui::Point{60, 12});
    EXPECT_FALSE(products_.GetHover()->IsShown());
}

// A tooltip goes when the pointer leaves without a move over the control
// (from a picker that closed), and when a click opens the picker.
TEST_F(SelectorHoverTest, TheTooltipGoesWithThePointerAndWhenThePickerOpens) {
    products_.AddSelectedId(1);
    products_.UpdateText();
    ASSERT_TRUE(RestFor(1600));
    // A client point well outside the selector, turned into screen coordinates. Only the cursor is
    // moved and no mouse move is sent, so it is left to the timer to notice.
    ui::Point away{300, 200};
    products_.ClientToScreen(away);
    SetCursor(away);
    EXPECT_TRUE(WaitUntil([&] { return !products_.GetHover()->IsShown(); }));
    EXPECT_TRUE(WaitUntil([&] { return !products_.GetHover()->IsTimerEnabled(); }))
        << "quiet until the next move over it";

    SetCursor(cursor_);
    ASSERT_TRUE(RestFor(1600));
    // Ends the current showing, so the next RestFor has to bring up a new tooltip; stopping does
    // not switch the hover off for good.
    products_.GetHover()->Stop();
    ASSERT_TRUE(RestFor(1600));
    ui::Window picker;
    ASSERT_TRUE(picker.CreateEx(nullptr, 0, ui::WS_VISIBLE, ui::Rect{600, 100, 700, 200}));
    // The cursor still rests on the selector here, so the tooltip goes because of the new active
    // window and not because the pointer left.
    ASSERT_TRUE(WaitForActive(&picker));
    EXPECT_TRUE(WaitUntil([&] { return !products_.GetHover()->IsShown(); }))
        << "another window in front";
    picker.DestroyWindow();
}

TEST_F(SelectorHoverTest, NothingShowsForAnEmptyTextOrWhileAnotherWindowIsActive) {
    EXPECT_FALSE(RestFor(1600)) << "empty text";

    products_.AddSelectedId(1);
    products_.UpdateText();
    ui::Window dialog;
    ASSERT_TRUE(dialog.CreateEx(nullptr, 0, ui::WS_VISIBLE, ui::Rect{600, 100, 700, 200}));
    ASSERT_TRUE(WaitForActive(&dialog));
    EXPECT_FALSE(RestFor(1600)) << "a dialog in front";
    dialog.DestroyWindow();
    // The same rest now succeeds, which shows that the dialog in front, and not the text or the
    // timing, held the tooltip back.
    ASSERT_TRUE(WaitForActive(&parent_));
    EXPECT_TRUE(RestFor(1600));
}

}  // namespace
