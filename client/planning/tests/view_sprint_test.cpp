// The sprint board through its panel, against the seeded server: layout,
// cards as drawn, states and summary, reordering by drag and drop.

#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "client/items/assign_user_to_items_dialog.h"
#include "client/items/edit_item_dialog.h"
#include "client/items/transition_items_dialog.h"
#include "client/planning/tests/view_sprint_fixture.h"
#include "client/resources/sprint_board_resource_ids.h"
#include "client/shell/planning_pickers.h"
#include "desktop/pdf/testing/pdf_readers.h"
#include "client_protocol/client_activity_records.h"
#include "foundation/text/owned_records.h"
#include "foundation/time/date_text.h"
#include "foundation/time/file_time.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/dc.h"
#include "platform/ui/font.h"
#include "platform/ui/resources.h"
#include "platform/ui/services.h"
#include "platform/ui/text.h"

namespace {

// One second in the 100-nanosecond units of a file time.
constexpr int64_t kSecond = 10000000LL;

// Mouse points are taken from a card's draw_rect, expected layouts from its layout_rect.
class ViewSprint : public ViewSprintTest {
protected:
    // The board given a fixed size, cards laid out for it.
    static CViewSprintControl& SizeBoard(CViewSprintPanel& panel, int32_t width, int32_t height) {
        // The board starts at 140, so its bottom is 140 + height: a height of 700 gives 840.
        // Events are processed before returning, so that the card rectangles read next belong to
        // the new size.
        CViewSprintControl& board = panel.GetBoard();
        board.MoveWindow(ui::Rect{0, 140, width, 140 + height});
        ProcessEvents();
        return board;
    }
    static ui::Point Centre(const CViewSprintControlDisplayEntry* card) {
        const ui::Rect& r = card->draw_rect;
        return ui::Point{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    // A point in the left or right half of the card at a display index.
    static ui::Point Half(const CViewSprintControl& board, int32_t index, bool right) {
        // The point lies 30 pixels inside the chosen edge. A 240 wide card at left 12 ends at 252,
        // which gives x 42 for the left half and 222 for the right. The index must be within the
        // display list.
        const ui::Rect& r = board.GetDisplayList()[index]->draw_rect;
        return ui::Point{right ? r.right - 30 : r.left + 30, r.top + 100};
    }
    static std::vector<ui::Point> Corners(const CViewSprintControl& board) {
        // Entry i belongs to card i of the display list, which need not be the reading order on
        // the screen: in the completion view the last card stands at the far left.
        std::vector<ui::Point> corners;
        for (const auto* card : board.GetDisplayList()) {
            corners.push_back(ui::Point{card->layout_rect.left, card->layout_rect.top});
        }
        return corners;
    }
};

std::string Text(const CBrixString& text) { return ui::ToQString(text).toStdString(); }

// WrapLine takes one line off the front of the text it is given and leaves the rest there, so
// calling it until nothing remains yields the lines of a card.
TEST(ViewSprintCards, WrapLineBreaksAtSpacesAndSplitsLongWords) {
    ui::MemoryDC dc(400, 100);
    dc.SelectFont(ui::GetDialogFont());
    // A line keeps its last space; one that ends inside a word goes back to
    // the space before it.
    const int32_t width = dc.GetTextExtent(CBrixString("Fix the login ")).cx;
    // The width is measured in the selected font rather than fixed in pixels, so the expected
    // breaks do not hang on the font's size. An empty list of lines marks the case of the overlong
    // word.
    const struct {
        const char* text;
        std::vector<std::string> lines;
    } cases[] = {
        {"Fix the login", {"Fix the login"}},
        {"Fix the login page", {"Fix the login ", "page"}},
        {"Fix the loginpage", {"Fix the ", "loginpage"}},
        {"WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW", {}},
    };
    for (const auto& c : cases) {
        CBrixString remaining(c.text);
        std::vector<std::string> lines;
        // The limit of 100 ends the loop if WrapLine stops consuming text; the test then fails
        // instead of hanging.
        while (!remaining.IsEmpty() && lines.size() < 100) {
            lines.push_back(Text(CViewSprintControl::WrapLine(dc, remaining, width)));
        }
        if (c.lines.empty()) {
            // A word wider than the card: one character a line, until the
            // rest fits.
            ASSERT_GT(lines.size(), 2u);
            for (size_t i = 0; i + 1 < lines.size(); ++i) {
                EXPECT_EQ(lines[i], "W") << i;
            }
            EXPECT_LE(dc.GetTextExtent(CBrixString(lines.back().c_str())).cx, width);
            // One more letter would not have fitted, so the splitting stopped at the first moment
            // it could. Where ten letters fit, a word of thirty gives twenty lines of one letter
            // and a last line of ten.
            EXPECT_GT(dc.GetTextExtent(CBrixString((lines.back() + "W").c_str())).cx, width);
        } else {
            EXPECT_EQ(lines, c.lines) << c.text;
        }
    }
}

// Columns are completed, resolved, deferred, selected, drop target, drop side and the image
// expected. Completed wins over resolved and deferred, and resolved over deferred. Without a drop
// the images are 0 to 4. Drop images come in pairs, side 0 before side 1: completed 5 and 6, no
// state 7 and 8, resolved 9 and 10, deferred 11 and 12.
TEST(ViewSprintCards, BackgroundImageFollowsStateSelectionAndDropSide) {
    const struct {
        bool completed, resolved, deferred, selected, drop;
        int32_t side;
        int32_t image;
    } cases[] = {
        {true, true, true, false, false, 0, 0},   {false, false, false, false, false, 0, 1},
        {false, true, true, false, false, 0, 2},  {false, false, true, false, false, 0, 3},
        {true, false, false, true, false, 0, 4},  {true, false, false, false, true, 0, 5},
        {true, false, false, false, true, 1, 6},  {false, false, false, false, true, 0, 7},
        {false, false, false, false, true, 1, 8}, {false, true, false, false, true, 0, 9},
        {false, true, true, false, true, 1, 10},  {false, false, true, false, true, 0, 11},
        {false, false, true, false, true, 1, 12},
    };
    for (const auto& c : cases) {
        // Both constructor arguments are null, so the image index has to come from the flags
        // alone.
        CViewSprintControlDisplayEntry card(nullptr, nullptr);
        card.completed = c.completed;
        card.resolved = c.resolved;
        card.deferred = c.deferred;
        card.selected = c.selected;
        card.drop_target = c.drop;
        card.drop_side = c.side;
        EXPECT_EQ(card.GetImageIndex(), c.image) << "case for image " << c.image;
    }
}

// The panel is opened without a sprint first, to see the placeholder, and the sprint is chosen by
// hand afterwards.
TEST_F(ViewSprint, PlaceholderUntilChosenThenCardsLaidOutAndDrawn) {
    Start();
    std::vector<int64_t> items;
    for (int i = 0; i < 7; ++i) {
        items.push_back(AddItem(("Item " + std::to_string(i + 1)).c_str()));
    }
    // Item 7 gives the completion view its completed group, and the link between items 1 and 2
    // gives the drawing its marker.
    ASSERT_TRUE(MoveToStep(items[6], Steps().TerminalStepID));
    ASSERT_TRUE(client_->LinkItems(items[0], items[1]));
    const int64_t sprint = MakeSprint(items, {0, 1, 2, 3, 4, 5, 6});

    CViewSprintPanel& panel = OpenBoard();
    CViewSprintNotSelectedDisplay& message = panel.GetNotSelectedDisplay();
    ASSERT_TRUE(message.IsShown());
    ASSERT_EQ(message.GetLines().size(), 2u);
    EXPECT_EQ(Text(message.GetLines()[0]), "A sprint has not yet been selected.");
    EXPECT_EQ(Text(message.GetLines()[1]), "Press Select Sprint to retrieve the sprint data.");
    EXPECT_EQ(panel.GetBoard().GetCardCount(), 0);

    panel.GetSelector().SetSelectedSprint(sprint);
    ASSERT_TRUE(panel.SelectSprint(sprint));
    EXPECT_FALSE(message.IsShown());
    // Loading put the completed card last.
    ASSERT_EQ(CardOrder(panel.GetBoard()).back(), items[6]);

    CViewSprintControl& board = SizeBoard(panel, 800, 700);
    // Nothing to scroll, so all rows fit. Cards are 240 wide and step by 255 across and 220 down:
    // 12, 267, 522. A fourth in the row would start at 777 and end at 1017, beyond 800, so it
    // wraps to 232.
    ASSERT_EQ(board.GetScrollMaximum(), 0);
    EXPECT_EQ(Corners(board), (std::vector<ui::Point>{{12, 12}, {267, 12}, {522, 12}, {12, 232},
                                                      {267, 232}, {522, 232}, {12, 452}}));
    // At 278 wide even the first card starts one row down: the first row's 12 plus the row step of
    // 220 is 232.
    SizeBoard(panel, 278, 3000);
    EXPECT_EQ(Corners(board)[0], (ui::Point{12, 232}));

    SizeBoard(panel, 800, 700);
    // Only the places change, not the display list, so the completed card is still the last corner
    // although it stands at the left. It ends at 12 + 240 = 252, and 24 more is the 276 where the
    // others begin; their next column is 276 + 255 = 531.
    board.OnCompletionView();
    // One completed card on the left; the others from its right edge + 24.
    EXPECT_EQ(Corners(board), (std::vector<ui::Point>{{276, 37}, {531, 37}, {276, 257}, {531, 257},
                                                      {276, 477}, {531, 477}, {12, 37}}));
    // The pixel checks below are for the priority view, so the board goes back to it and settles
    // first.
    board.OnPriorityView();
    ProcessEvents();

    // The drawn board: backgrounds by state, the rule, the link marker.
    board.GetDisplayList()[1]->selected = true;
    // The flag was set on the card directly, so the board has to be told to repaint.
    board.Invalidate();
    ProcessEvents();
    const QImage image = Grab(&board);
    KeepImage(image, "board");
    // Offsets count from the card's own corner, which keeps the checks free of where the card lies
    // on the board.
    const auto at = [&](int32_t index, int32_t dx, int32_t dy) {
        const ui::Rect& r = board.GetDisplayList()[index]->draw_rect;
        return PixelAt(image, r.left + dx, r.top + dy);
    };
    EXPECT_EQ(at(0, 20, 3), ui::RGB(240, 242, 247));   // other
    EXPECT_EQ(at(1, 20, 3), ui::RGB(204, 222, 250));   // selected
    EXPECT_EQ(at(6, 20, 3), ui::RGB(214, 238, 214));   // completed
    // The rule lies 128 below the top of the card. It is found at 100 and 230 across and no longer
    // at 235, so it ends short of the card's right edge at 240.
    EXPECT_EQ(at(0, 100, 128), ui::RGB(116, 118, 126));
    EXPECT_EQ(at(0, 230, 128), ui::RGB(116, 118, 126));
    EXPECT_NE(at(0, 235, 128), ui::RGB(116, 118, 126));
    // The marker (two rings) at (right - 28, top + 28) of the linked card only.
    EXPECT_EQ(at(0, 240 - 28 + 8, 28 + 10), ui::RGB(38, 96, 176));
    // Card 3 has no link; the same spot on it must show something other than the ring's colour.
    EXPECT_NE(at(2, 240 - 28 + 8, 28 + 10), ui::RGB(38, 96, 176));
}

// The summary's value of a label.
std::string Figure(const CViewSprintPanel& panel, int32_t label) {
    for (const CViewSprintSummaryRow& row : panel.GetSummaryRows()) {
        if (row.label == label) return Text(row.value);
    }
    // A missing row thus reads differently from a row with an empty value when an expectation
    // fails.
    return "<none>";
}

// Where the summary's figures run into each other, in the font the header
// draws them in: a label into its value, a value into the next column.
std::vector<std::string> SummaryCollisions(CViewSprintPanel& panel) {
    constexpr int32_t kClearance = 4;
    // A header without a font of its own is measured in the dialog font.
    const ui::Font font =
        panel.GetHeader().GetFont().IsNull() ? ui::GetDialogFont() : panel.GetHeader().GetFont();
    const std::vector<CViewSprintSummaryRow> rows = panel.GetSummaryRows();
    std::vector<std::string> collisions;
    for (const CViewSprintSummaryRow& row : rows) {
        const QString label = ui::ToQString(ui::Resources::String(row.label));
        // A label at 10 that is 60 wide needs its value at 74 or further right, the clearance of 4
        // included.
        if (row.label_x + font.GetTextWidth(label) + kClearance > row.value_x) {
            collisions.push_back("\"" + label.toStdString() + "\" runs into its value");
        }
        // The nearest label further right, whichever row it is in, starts the next column. With
        // labels at 10, 200 and 400, a row at 10 gets 200. INT32_MAX remains for the last column,
        // which has no neighbour to run into.
        int32_t next_column = INT32_MAX;
        for (const CViewSprintSummaryRow& other : rows) {
            if (other.label_x > row.label_x) next_column = std::min(next_column, other.label_x);
        }
        // With the next column at 200, a value at 100 may be up to 96 wide; at 97 it is reported,
        // since 100 + 97 + 4 is 201.
        if (next_column != INT32_MAX &&
            row.value_x + font.GetTextWidth(ui::ToQString(row.value)) + kClearance > next_column) {
            collisions.push_back("the value of \"" + label.toStdString() + "\" runs into the next column");
        }
    }
    return collisions;
}

// Six items are walked to different steps, and both the flags on their cards and the figures in
// the header are checked against those walks.
TEST_F(ViewSprint, StatesComeFromTheHistoryAndMakeTheSummary) {
    Start();
    const auto& steps = Steps();
    // Each item's hours are a different power of two, so a total shows exactly which items were
    // added up.
    const int64_t open1 = AddItem("Open one", 1);
    const int64_t open2 = AddItem("Open two", 2);
    const int64_t done = AddItem("Done", 4);
    const int64_t deferred = AddItem("Deferred", 8);
    const int64_t working = AddItem("Back in progress", 16);
    const int64_t resolved = AddItem("Resolved", 32);
    ASSERT_TRUE(MoveToStep(done, steps.TerminalStepID));
    ASSERT_TRUE(MoveToStep(deferred, steps.DeferStepID));
    ASSERT_TRUE(MoveToStep(resolved, steps.ResolveStepID));
    // Resolved once, then into a step of no role and back into progress.
    ASSERT_TRUE(MoveToStep(working, steps.ResolveStepID));
    // This second walk starts from the resolve step, so the item's history holds a resolution that
    // its current step has undone.
    ASSERT_TRUE(MoveToStep(working, steps.InProgressStepID));
    const int64_t sprint = MakeSprint({open1, open2, done, deferred, working, resolved});

    CViewSprintPanel& panel = OpenBoard(sprint);
    CViewSprintControl& board = panel.GetBoard();
    // Spells a card's state as letters: C for completed, R for resolved, D for deferred, nothing
    // for none. A card that is missing gives "?", which matches no expected state.
    const auto flags = [&](int64_t item) {
        const CViewSprintControlDisplayEntry* card = board.FindCard(item);
        EXPECT_NE(card, nullptr);
        return card == nullptr ? std::string("?")
                               : std::string(card->completed ? "C" : "") + (card->resolved ? "R" : "") +
                                     (card->deferred ? "D" : "");
    };
    EXPECT_EQ(flags(open1), "");
    EXPECT_EQ(flags(done), "C");
    EXPECT_EQ(flags(deferred), "D");
    // The earlier resolution leaves no mark once the item is back in progress.
    EXPECT_EQ(flags(working), "");
    EXPECT_EQ(flags(resolved), "R");

    EXPECT_EQ(Figure(panel, kStringNumberItemsLabel), "6");
    EXPECT_EQ(Figure(panel, kStringCompletedItemsLabel), "1");
    // Six items less the completed one; the deferred item is among the five. The percentage below
    // leaves it out of the base: 1 of 5 is 20.00%.
    EXPECT_EQ(Figure(panel, kStringItemsNotCompletedLabel), "5");
    // Deferred items count in the number, not in the percentage.
    EXPECT_EQ(Figure(panel, kStringPercentCompleteLabel), "20.00%");
    // Only the item walked back into progress counts. The two untouched ones, still where they
    // were added, do not.
    EXPECT_EQ(Figure(panel, kStringItemsInProgressLabel), "1");
    EXPECT_EQ(Figure(panel, kStringItemsResolvedLabel), "1");
    // All hours add up to 63; without the 8 of the deferred item they are 1 + 2 + 4 + 16 + 32 =
    // 55.
    EXPECT_EQ(Figure(panel, kStringTotalHoursLabel), "55.00");
    EXPECT_EQ(Figure(panel, kStringHoursCompletedLabel), "4.00");
    EXPECT_EQ(Figure(panel, kStringHoursInProgressLabel), "16.00");
    EXPECT_EQ(Figure(panel, kStringHoursResolvedLabel), "32.00");
    EXPECT_EQ(Figure(panel, kStringProductLabel), "P1");
    EXPECT_EQ(SummaryCollisions(panel), std::vector<std::string>{});

    const int64_t end = panel.GetSprint()->EndTime;
    // Begun days count as whole ones: a day and a second before the end is 2 days, exactly a day
    // is 1.
    SetNow(end - kDay - kSecond);
    EXPECT_EQ(panel.GetDaysRemaining(), 2);
    SetNow(end - kDay);
    EXPECT_EQ(panel.GetDaysRemaining(), 1);
    // Past the end the count stays at 0 and does not turn negative.
    SetNow(end + kSecond);
    EXPECT_EQ(panel.GetDaysRemaining(), 0);
}

TEST_F(ViewSprint, DraggingACardStoresTheNewOrder) {
    Start();
    std::vector<int64_t> items;
    for (int i = 0; i < 6; ++i) {
        items.push_back(AddItem(("Card " + std::to_string(i + 1)).c_str()));
    }
    // With no orders given the items are stored as 0 to 5, so display index i is items[i] until
    // the first drop.
    const int64_t sprint = MakeSprint(items);
    CViewSprintPanel& panel = OpenBoard(sprint);
    CViewSprintControl& board = SizeBoard(panel, 800, 700);
    ASSERT_EQ(CardOrder(board), items);

    // Card 1 onto the right half of card 4.
    Press(&board, Centre(board.GetDisplayList()[0]));
    // A move with the button held starts the drag. The right half of index 3 stands for the gap
    // between 3 and 4, so the cards on both sides of it are marked.
    MouseMove(&board, Half(board, 3, true));
    ASSERT_TRUE(board.IsDragging());
    EXPECT_TRUE(board.GetDisplayList()[3]->drop_target);
    EXPECT_TRUE(board.GetDisplayList()[4]->drop_target);  // the card after the gap
    Release(&board, Half(board, 3, true));
    // Card 1 leaves place 0, cards 2 to 4 each move up one, and it lands after card 4; cards 5 and
    // 6 stay.
    const std::vector<int64_t> moved{items[1], items[2], items[3], items[0], items[4], items[5]};
    EXPECT_EQ(CardOrder(board), moved);
    EXPECT_EQ(ServerOrder(sprint), moved);
    EXPECT_FALSE(board.IsDragging());

    // From here the server holds another order behind the board's back, so
    // anything the board sends shows.
    const std::vector<int64_t> behind{items[5], items[4], items[3], items[2], items[1], items[0]};
    // Sent through the client without telling the board. The order is the exact reverse of the
    // first one, so if the board stored its own order again ServerOrder would differ.
    StoreOrder(sprint, behind, {0, 1, 2, 3, 4, 5});

    // Just before the card that follows it: nothing moves, nothing is sent.
    board.DeselectAll();
    // A press on a selected card deselects it instead of preparing a drag, which is why each drag
    // here begins with DeselectAll.
    Press(&board, Centre(board.GetDisplayList()[0]));
    // The left half of index 1 is the gap between 0 and 1, where the dragged card already is.
    MouseMove(&board, Half(board, 1, false));
    ASSERT_TRUE(board.IsDragging());
    Release(&board, Half(board, 1, false));
    EXPECT_EQ(CardOrder(board), moved);

    // Escape during a drag.
    board.DeselectAll();
    Press(&board, Centre(board.GetDisplayList()[0]));
    MouseMove(&board, Half(board, 4, true));
    ASSERT_TRUE(board.IsDragging());
    // The button is still down when Escape arrives, so the release below shows that a cancelled
    // drag does not drop after all.
    Key(Qt::Key_Escape, Qt::NoModifier, &board);
    EXPECT_FALSE(board.IsDragging());
    EXPECT_EQ(board.GetDropTarget(), nullptr);
    Release(&board, Half(board, 4, true));
    EXPECT_EQ(CardOrder(board), moved);

    // A press on the selected card deselects it; moving on drags nothing.
    board.DeselectAll();
    // A full click, press and release without a move, selects the card.
    Click(&board, Centre(board.GetDisplayList()[2]));
    ASSERT_EQ(board.GetSelectedCard(), board.GetDisplayList()[2]);
    Press(&board, Centre(board.GetDisplayList()[2]));
    EXPECT_EQ(board.GetSelectedCard(), nullptr);
    // The press took the selection away, so the same move that started a drag earlier must not
    // start one now.
    MouseMove(&board, Half(board, 3, true));
    EXPECT_FALSE(board.IsDragging());
    Release(&board, Half(board, 3, true));
    // Covers the drop in place, the cancelled drag and the press on the selected card together:
    // none of them sent an order.
    EXPECT_EQ(ServerOrder(sprint), behind);

    // Below the board the drag scrolls 15 pixels a move.
    SizeBoard(panel, 800, 300);
    // The two moves below need room for two steps of 15.
    ASSERT_GT(board.GetScrollMaximum(), 30);
    board.DeselectAll();
    Press(&board, Centre(board.GetDisplayList()[0]));
    MouseMove(&board, Half(board, 1, true));
    ASSERT_TRUE(board.IsDragging());
    // The board is 300 high, so 320 and 330 are both below it. Each move scrolls one step, however
    // far outside the pointer is.
    MouseMove(&board, ui::Point{100, 320});
    EXPECT_EQ(board.GetScrollPosition(), 15);
    MouseMove(&board, ui::Point{100, 330});
    EXPECT_EQ(board.GetScrollPosition(), 30);
    MouseMove(&board, ui::Point{100, -5});
    // Above the board the same step goes the other way: 30 - 15 is 15.
    EXPECT_EQ(board.GetScrollPosition(), 15);
    // Ends the drag before the button comes up, so that the release stores nothing.
    Key(Qt::Key_Escape, Qt::NoModifier, &board);
    Release(&board, ui::Point{100, -5});

    // No drag in the completion view.
    board.OnCompletionView();
    board.DeselectAll();
    Press(&board, Centre(board.GetDisplayList()[0]));
    // The same press and move start a drag in the priority view.
    MouseMove(&board, Half(board, 1, true));
    EXPECT_FALSE(board.IsDragging());
    Release(&board, Half(board, 1, true));
    // Still the reversed order, so the scrolled drag and the attempt in the completion view sent
    // nothing either.
    EXPECT_EQ(ServerOrder(sprint), behind);
    EXPECT_TRUE(frame_->messages.empty());
}

TEST_F(ViewSprint, LoadingPutsCompletedLastAndDropsGoByDisplayPlace) {
    Start();
    const int64_t done = AddItem("Done");
    const int64_t open1 = AddItem("Open one");
    const int64_t open2 = AddItem("Open two");
    ASSERT_TRUE(MoveToStep(done, Steps().TerminalStepID));
    // The completed item is stored first on purpose, to give loading something to move.
    const int64_t mixed = MakeSprint({done, open1, open2});
    std::vector<int64_t> same;
    for (int i = 0; i < 4; ++i) same.push_back(AddItem(("Same " + std::to_string(i)).c_str()));
    const int64_t unordered = MakeSprint(same, {0, 0, 0, 0});

    // Both sprints exist before this call reloads the caches, so the second can be chosen later
    // without another reload.
    CViewSprintPanel& panel = OpenBoard(mixed);
    EXPECT_EQ(CardOrder(panel.GetBoard()), (std::vector<int64_t>{open1, open2, done}));
    // Loading does not merely show the completed item last, it stores that order on the server
    // too.
    EXPECT_EQ(ServerOrder(mixed), (std::vector<int64_t>{open1, open2, done}));

    // Every stored order 0: the drop still lands where the board shows it.
    panel.GetSelector().SetSelectedSprint(unordered);
    ASSERT_TRUE(panel.SelectSprint(unordered));
    // At 1100 wide the four cards fit in one row, the last from 777 to 1017.
    CViewSprintControl& board = SizeBoard(panel, 1100, 700);
    // With equal stored orders the sequence is not given by the test, so it is read from the board
    // and the expectation is built on it.
    const std::vector<int64_t> shown = CardOrder(board);
    Press(&board, Centre(board.GetDisplayList()[0]));
    MouseMove(&board, Half(board, 2, true));
    ASSERT_TRUE(board.IsDragging());
    // The gap is between index 2 and 3; index 1 does not touch it and stays unmarked.
    EXPECT_TRUE(board.GetDisplayList()[3]->drop_target);
    EXPECT_FALSE(board.GetDisplayList()[1]->drop_target);
    Release(&board, Half(board, 2, true));
    // The card from place 0 lands third, behind the two it was dragged past, and the last one
    // stays.
    const std::vector<int64_t> expected{shown[1], shown[2], shown[0], shown[3]};
    EXPECT_EQ(CardOrder(board), expected);
    EXPECT_EQ(ServerOrder(unordered), expected);
    EXPECT_TRUE(frame_->messages.empty());

    // An order the server refuses is not shown as stored silently.
    ASSERT_EQ(client_->DeleteSprint(unordered), 0);
    board.DeselectAll();
    // The board still shows the cards of the sprint just deleted, so the drag works as before and
    // only the storing fails.
    Press(&board, Centre(board.GetDisplayList()[0]));
    MouseMove(&board, Half(board, 3, true));
    Release(&board, Half(board, 3, true));
    // No message had come up before this drop, so this one belongs to it.
    ASSERT_EQ(frame_->messages.size(), 1u);
    EXPECT_EQ(frame_->messages[0].text, "The new order of the sprint's items could not be stored.");
}

// ---- Commands ----

TEST_F(ViewSprint, RemoveAsksFirstAndTakesTheItemOutOfTheSprint) {
    Start();
    const int64_t keep = AddItem("Keep");
    const int64_t leave = AddItem("Leave");
    const int64_t retired = AddItem("Retired");
    const int64_t sprint = MakeSprint({keep, leave, retired});
    // Opened without a sprint, to see the commands on an empty board first.
    CViewSprintPanel& panel = OpenBoard();
    CViewSprintControl& board = panel.GetBoard();
    // The menu never greys the views, the tool bar does on an empty board.
    EXPECT_TRUE(board.IsCommandEnabled(kCommandSprintPriorityView, true));
    EXPECT_TRUE(board.IsCommandEnabled(kCommandSprintCompletionView, true));
    EXPECT_FALSE(board.IsCommandEnabled(kCommandSprintPriorityView, false));
    // Unlike the views, publishing is greyed in the menu as well while there are no cards.
    EXPECT_FALSE(board.IsCommandEnabled(kCommandSprintPublish, true));
    panel.GetSelector().SetSelectedSprint(sprint);
    ASSERT_TRUE(panel.SelectSprint(sprint));
    SizeBoard(panel, 800, 600);

    // The right button keeps the selection; its menu is the board's.
    Click(&board, Centre(board.FindCard(leave)));
    ASSERT_EQ(board.GetSelectedCard(), board.FindCard(leave));
    // The click is on another card than the selected one, so a selection that followed the right
    // button would show.
    Click(&board, Centre(board.FindCard(keep)), Qt::RightButton);
    EXPECT_EQ(Scripted().menus_tracked, 1);
    EXPECT_EQ(board.GetSelectedCard(), board.FindCard(leave));
    EXPECT_TRUE(board.IsCommandEnabled(kCommandSprintRemoveItem, false));

    // No (the default) keeps it.
    board.OnRemoveItem();
    ASSERT_EQ(frame_->messages.size(), 1u);
    // The second button, No, is the default, so a hasty Enter does not remove the item.
    EXPECT_EQ(frame_->messages[0].style, ui::MB_YESNO | ui::MB_ICONQUESTION | ui::MB_DEFBUTTON2);
    // The question names the item's number, not its id, so the number is read from the server.
    CClientDataItem item;
    ASSERT_EQ(client_->GetItem(leave, item), 0);
    EXPECT_EQ(frame_->messages[0].text, "Are you sure you want to remove item " +
                                            std::to_string(item.ItemNumber) + " from the sprint?");
    EXPECT_EQ(board.GetCardCount(), 3);

    frame_->answers.push_back(ui::IDYES);
    board.OnRemoveItem();
    // The removal has to show in four places: the cards, the panel's count, the item's own record,
    // where -1 means no sprint, and the summary.
    EXPECT_EQ(board.GetCardCount(), 2);
    EXPECT_EQ(board.FindCard(leave), nullptr);
    EXPECT_EQ(panel.GetItemCount(), 2);
    ASSERT_EQ(client_->GetItem(leave, item), 0);
    EXPECT_EQ(item.SprintDefID, -1);
    EXPECT_EQ(Figure(panel, kStringNumberItemsLabel), "2");

    // An inactive item is not the user's to remove: no request goes out.
    CClientDataItem record;
    // The item is made inactive through the client, so its card is still on the board and can be
    // selected.
    ASSERT_EQ(client_->GetItem(retired, record), 0);
    record.ItemActive = 0;
    ASSERT_EQ(client_->UpdateItem(record, true), 0);
    board.FindCard(retired)->selected = true;
    frame_->answers.push_back(ui::IDYES);
    // Cleared so that the two messages counted below are the question and the failure that follows
    // it.
    frame_->messages.clear();
    board.OnRemoveItem();
    ASSERT_EQ(frame_->messages.size(), 2u);
    EXPECT_EQ(frame_->messages[1].text, "Item " + std::to_string(record.ItemNumber) +
                                            " could not be removed from the sprint.");
    // After the failure the card stays and the server still has the item in the sprint, so the
    // board and the server agree.
    EXPECT_NE(board.FindCard(retired), nullptr);
    ASSERT_EQ(client_->GetItem(retired, record), 0);
    EXPECT_EQ(record.SprintDefID, sprint);
}

TEST_F(ViewSprint, EditThenCancelAndReselectingRefreshTheBoard) {
    Start();
    std::vector<int64_t> items;
    for (int i = 0; i < 6; ++i) items.push_back(AddItem(("Edit " + std::to_string(i)).c_str()));
    const int64_t sprint = MakeSprint(items);
    CViewSprintPanel& panel = OpenBoard(sprint);
    // A height of 300 leaves something to scroll, and the position set below makes the later
    // return to 0 visible.
    CViewSprintControl& board = SizeBoard(panel, 800, 300);
    ASSERT_GT(board.GetScrollMaximum(), 0);
    board.SetScrollPosition(100);
    // Closed behind the board's back; Edit reads the item again.
    ASSERT_TRUE(MoveToStep(items[1], Steps().TerminalStepID));
    board.FindCard(items[1])->selected = true;
    // OnEditItem does not return while the dialog is open; the second function runs meanwhile and
    // cancels it. The board refreshes although nothing was edited.
    WhileOpen<CEditItemDialog>([&] { board.OnEditItem(); },
                               [](CEditItemDialog& dialog) { dialog.EndDialog(ui::IDCANCEL); });
    EXPECT_TRUE(board.FindCard(items[1])->completed);
    EXPECT_EQ(board.GetScrollPosition(), 0);
    EXPECT_EQ(Figure(panel, kStringCompletedItemsLabel), "1");

    // Cancelling the sprint picker asks for the sprint's items again.
    const int64_t late = AddItem("Late");
    CClientDataSprintItemDefinition entry;
    entry.SprintDefID = sprint;
    entry.ItemID = late;
    ASSERT_TRUE(client_->AddItemToSprint(entry));
    // Replaces the picker by one that returns false, as if the user had cancelled. It also checks
    // that the selector asked to choose a sprint, not to clear it.
    SetSprintPicker([](CMainFrame*, bool clearing, int64_t*) {
        EXPECT_FALSE(clearing);
        return false;
    });
    panel.GetSelector().ChooseSelection();
    // Takes the test's picker out again, so that it is not left behind for later use.
    SetSprintPicker(nullptr);
    EXPECT_NE(board.FindCard(late), nullptr);
    // The six items from the start and the late one.
    EXPECT_EQ(board.GetCardCount(), 7);
}

// Another user's change shows on an open board only when F5 fetches the
// sprint again; the card the user had selected stays selected.
TEST_F(ViewSprint, F5BringsAnotherUsersChangeOntoTheBoard) {
    Start();
    const int64_t first = AddItem("First");
    const int64_t second = AddItem("Second");
    const int64_t sprint = MakeSprint({first, second});
    CViewSprintPanel& panel = OpenBoard(sprint);
    CViewSprintControl& board = SizeBoard(panel, 800, 500);
    board.FindCard(second)->selected = true;

    // A second client, logged on as another user, so the changes below do not pass through the
    // client the board uses.
    std::unique_ptr<CClientInterface> other = seeded_.LogOn(seeded_.b);
    ASSERT_NE(other, nullptr);
    CClientDataItem added;
    added.ProductID = seeded_.p1;
    added.ItemTypeID = seeded_.Catalogue().item_type_ids[0];
    added.ItemPriorityID = seeded_.Catalogue().priority_id;
    added.Summary = CBrixString("Added by B");
    ASSERT_EQ(other->AddItem(added), 0);
    CClientDataSprintItemDefinition entry;
    entry.SprintDefID = sprint;
    entry.ItemID = added.ID;
    ASSERT_TRUE(other->AddItemToSprint(entry));
    // Gives the board time to react on its own; it must still show the two cards it loaded.
    ProcessEvents(20);
    EXPECT_EQ(board.GetCardCount(), 2);

    // The key is meant for the board, so the board gets the focus first.
    board.SetFocus();
    Key(Qt::Key_F5, Qt::NoModifier, &board);
    ProcessEvents();
    ASSERT_NE(board.FindCard(added.ID), nullptr);
    EXPECT_EQ(Text(board.FindCard(added.ID)->GetItem()->Summary), "Added by B");
    EXPECT_EQ(board.GetCardCount(), 3);
    EXPECT_EQ(Figure(panel, kStringNumberItemsLabel), "3");
    // Compared by item id and looked up afresh, since fetching the sprint again may replace the
    // cards.
    ASSERT_NE(board.GetSelectedCard(), nullptr);
    EXPECT_EQ(board.GetSelectedCard()->GetItem()->ID, second);

    // Deleted by the other user: F5 asks for a sprint again.
    ASSERT_EQ(other->DeleteSprint(sprint), 0);
    Key(Qt::Key_F5, Qt::NoModifier, &board);
    ProcessEvents();
    // With the sprint gone the panel drops its record and its cards and shows the placeholder
    // again.
    EXPECT_EQ(panel.GetSprint(), nullptr);
    EXPECT_EQ(board.GetCardCount(), 0);
    EXPECT_TRUE(panel.GetNotSelectedDisplay().IsShown());
}

// The sprint pickers fetch the frame's sprints again while a board shows
// one: the board goes on drawing the sprint it shows, never a record gone.
TEST_F(ViewSprint, SprintsFetchedAgainLeaveTheBoardItsSprint) {
    Start();
    const int64_t item = AddItem("Kept");
    const int64_t sprint = MakeSprint({item});
    CViewSprintPanel& panel = OpenBoard(sprint);
    // Loads the frame's sprints anew while the panel shows one of them. Header and board are then
    // both redrawn, so that the panel's sprint is put to use after the reload.
    ASSERT_TRUE(frame_->LoadSprintCache());
    panel.GetHeader().RedrawWindow();
    panel.GetBoard().RedrawWindow();
    ProcessEvents();
    ASSERT_NE(panel.GetSprint(), nullptr);
    EXPECT_EQ(panel.GetSprint()->ID, sprint);
    EXPECT_EQ(Figure(panel, kStringNumberItemsLabel), "1");
}

// F1 on the board is the panel's Help, as everywhere else in a panel.
TEST_F(ViewSprint, F1OnTheBoardOpensTheViewSprintHelp) {
    Start();
    const int64_t sprint = MakeSprint({AddItem("Helped")});
    CViewSprintPanel& panel = OpenBoard(sprint);
    // Taken before the key is pressed, so that only a page opened by F1 counts.
    const size_t opened = Scripted().opened_urls.size();
    frame_->messages.clear();
    panel.GetBoard().SetFocus();
    Key(Qt::Key_F1, Qt::NoModifier, &panel.GetBoard());
    ProcessEvents(20);
    // The page itself, or the message that it is missing, names topic 1050.
    const bool page = Scripted().opened_urls.size() == opened + 1 &&
                      Scripted().opened_urls.back().path().endsWith("/1050.html");
    const bool missing = frame_->messages.size() == 1 &&
                         frame_->messages[0].text.find("1050.html") != std::string::npos;
    // Either outcome shows that F1 reached the right topic, so the test passes with or without the
    // help page at hand.
    EXPECT_TRUE(page || missing);
}

// The header scrolls sideways by the summary's columns where they do not
// all fit: the arrows of the other view headers, the selector going with
// its group.
TEST_F(ViewSprint, TheHeaderScrollsToColumnsThatDoNotFit) {
    Start();
    const int64_t sprint = MakeSprint({AddItem("Wide")});
    CViewSprintPanel& panel = OpenBoard(sprint);
    CViewSprintViewHeader& header = panel.GetHeader();
    // One flag per header group, in the header's own order; a group scrolled out or not fitting
    // reads false.
    const auto shown = [&] {
        std::vector<bool> flags;
        for (int32_t i = 0; i < header.GetGroupCount(); ++i) flags.push_back(header.GetGroupAt(i)->IsShown());
        return flags;
    };
    // Wide: every column in view, no arrows.
    panel.MoveWindow(ui::Rect{0, 0, 1600, 600});
    ProcessEvents();
    EXPECT_EQ(shown(), (std::vector<bool>{true, true, true, true, true}));
    EXPECT_FALSE(header.CanScrollRight());
    // Narrow: the last columns wait behind the right arrow.
    panel.MoveWindow(ui::Rect{0, 0, 800, 600});
    header.RedrawWindow();
    ProcessEvents();
    std::vector<bool> narrow = shown();
    EXPECT_TRUE(narrow.front());
    EXPECT_FALSE(narrow.back());
    ASSERT_TRUE(header.CanScrollRight());
    // Read once and used for each click below.
    const ui::Rect right = header.GetScrollRightRect();
    int clicks = 0;
    // The limit of 5 stops the loop if the arrow never goes away; the expectations below then
    // tell.
    while (header.CanScrollRight() && clicks < 5) {
        Click(&header, ui::Point{(right.left + right.right) / 2, (right.top + right.bottom) / 2});
        header.RedrawWindow();
        ProcessEvents();
        ++clicks;
    }
    EXPECT_TRUE(shown().back());
    EXPECT_FALSE(shown().front());
    // The selector is a window of its own, so it has to be hidden together with the first group.
    EXPECT_FALSE(panel.GetSelector().IsWindowVisible());
    for (const CViewSprintSummaryRow& row : panel.GetSummaryRows()) {
        // Rows of groups out of view are skipped; only those in view must start within the header.
        if (row.shown) {
            EXPECT_LE(row.label_x, header.GetClientRect().right) << row.label;
        }
    }
    EXPECT_EQ(SummaryCollisions(panel), std::vector<std::string>{});
}

// Selects the entry whose item data is the id; false when there is none.
bool ChooseById(ui::ComboBox& list, int64_t id) {
    for (int32_t i = 0; i < list.GetCount(); ++i) {
        if (list.GetItemData(i) == id) {
            list.SetCurSel(i);
            return true;
        }
    }
    return false;
}

TEST_F(ViewSprint, TransitionAndAssignWorkTheSelectedItem) {
    Start();
    const auto& steps = Steps();
    const SeededCatalogue::Transition* closing_transition = nullptr;
    // Looks for a way into the terminal step that does not begin at the defer step. There is no
    // early exit, so the last match is the one kept.
    for (const auto& t : seeded_.Catalogue().transitions) {
        if (t.target_step_id == steps.TerminalStepID && t.source_step_id != steps.DeferStepID) {
            closing_transition = &t;
        }
    }
    ASSERT_NE(closing_transition, nullptr);
    const SeededCatalogue::Transition* from_entry =
        seeded_.Catalogue().FirstTransitionFrom(steps.EntryStepID);
    ASSERT_NE(from_entry, nullptr);
    const int64_t closing = AddItem("Closing");
    // Placed one transition short of the terminal step, so that the dialog can offer the closing
    // one.
    ASSERT_TRUE(MoveToStep(closing, closing_transition->source_step_id));
    const int64_t assigned = AddItem("Assigned");
    const int64_t refused = AddItem("Refused");
    const int64_t sprint = MakeSprint({closing, assigned, refused});
    CViewSprintPanel& panel = OpenBoard(sprint);
    CViewSprintControl& board = SizeBoard(panel, 800, 600);
    // In the completion view a card that becomes completed changes its group, which the position
    // checked below shows.
    board.OnCompletionView();
    EXPECT_EQ(Figure(panel, kStringPercentCompleteLabel), "0.00%");

    // Transition to the terminal step: the card joins "Items Completed".
    board.FindCard(closing)->selected = true;
    WhileOpen<CTransitionItemsDialog>([&] { board.OnTransitionItem(); },
                                      [&](CTransitionItemsDialog& dialog) {
                                          EXPECT_TRUE(ChooseById(dialog.GetTransitions(),
                                                                 closing_transition->id));
                                          dialog.OnOK();
                                      });
    // Looked up after the dialog has closed. The place (12, 37) is the first one of the completed
    // group, and 1 of 3 items is 33.33%.
    const CViewSprintControlDisplayEntry* card = board.FindCard(closing);
    EXPECT_TRUE(card->completed);
    EXPECT_EQ(card->layout_rect.left, 12);
    EXPECT_EQ(card->layout_rect.top, 37);
    EXPECT_EQ(Figure(panel, kStringPercentCompleteLabel), "33.33%");
    EXPECT_EQ(StepOf(closing), steps.TerminalStepID);

    // Assign with a transition: the user (177), then the step (209).
    board.DeselectAll();
    board.FindCard(assigned)->selected = true;
    WhileOpen<CAssignUserToItemsDialog>([&] { board.OnAssignUser(); },
                                        [&](CAssignUserToItemsDialog& dialog) {
                                            dialog.ChooseUser(seeded_.a.id);
                                            EXPECT_TRUE(ChooseById(dialog.GetTransitions(),
                                                                   from_entry->id));
                                            dialog.OnOK();
                                        });
    CClientDataItem item;
    // Read from the server first; the card's own copy is checked separately below, as the board
    // has to pick up the new step as well.
    ASSERT_EQ(client_->GetItem(assigned, item), 0);
    EXPECT_EQ(item.AssignedUserID, seeded_.a.id);
    EXPECT_EQ(item.StepID, from_entry->target_step_id);
    EXPECT_EQ(board.FindCard(assigned)->GetItem()->StepID, from_entry->target_step_id);
    EXPECT_TRUE(frame_->messages.empty());
    // The new assignee is told (237), as after Edit Item.
    const auto notices = [&](int64_t item_id) {
        COwnedRecordMap<CClientDataMessage> messages;
        // Read from the server on each call, so the count includes notices sent since the last
        // one.
        EXPECT_EQ(client_->GetMessages(seeded_.a.id, messages.map()), 0);
        int told = 0;
        for (void* v = messages.map().GetFirst(); v != nullptr; v = messages.map().GetNext()) {
            const auto* message = static_cast<const CClientDataMessage*>(v);
            // Counts only messages of type 1 that name the item, so other messages to the same
            // user do not disturb the result.
            told += message->MessageType == 1 && message->ItemID == item_id ? 1 : 0;
        }
        messages.map().ResetCursor();
        return told;
    };
    EXPECT_EQ(notices(assigned), 1);

    // A transition the server refuses after the user was assigned is told.
    board.DeselectAll();
    board.FindCard(refused)->selected = true;
    WhileOpen<CAssignUserToItemsDialog>([&] { board.OnAssignUser(); },
                                        [&](CAssignUserToItemsDialog& dialog) {
                                            dialog.ChooseUser(seeded_.a.id);
                                            ui::ComboBox& list = dialog.GetTransitions();
                                            // An entry whose id is no transition of the catalogue.
                                            // The dialog accepts it like any other, so the refusal
                                            // comes from the server after the user has been
                                            // assigned.
                                            const int32_t bogus = list.AddString(CBrixString("Gone"));
                                            list.SetItemData(bogus, 987654);
                                            list.SetCurSel(bogus);
                                            dialog.OnOK();
                                        });
    ASSERT_EQ(client_->GetItem(refused, item), 0);
    EXPECT_EQ(item.AssignedUserID, seeded_.a.id);
    // The assignment went through but the step did not change: the two are separate requests, and
    // the second failing does not undo the first.
    EXPECT_EQ(item.StepID, steps.EntryStepID);
    ASSERT_EQ(frame_->messages.size(), 1u);
    EXPECT_EQ(frame_->messages[0].text,
              "An error occurred transitioning the item " + std::to_string(item.ItemNumber) + ".");
    EXPECT_EQ(notices(refused), 1) << "the assignment stands";
}

// ---- Publishing ----

TEST_F(ViewSprint, PublishesTheBoardPageByPage) {
    Start();
    std::vector<int64_t> items;
    // Thirty cards are more than one page holds, which the page count below confirms.
    for (int i = 0; i < 30; ++i) items.push_back(AddItem(("Published " + std::to_string(i)).c_str()));
    const int64_t sprint = MakeSprint(items);
    CViewSprintPanel& panel = OpenBoard(sprint);
    CViewSprintControl& board = SizeBoard(panel, 800, 600);
    QTemporaryDir temporary;
    ASSERT_TRUE(temporary.isValid());
    const QString folder = temporary.path();
    // Sends temporary files into a folder of the test's own, where leftovers can be looked for
    // afterwards.
    qputenv("TMPDIR", folder.toUtf8());
    const std::string path = (folder + "/board.pdf").toStdString();
    // Answers the save dialog that publishing opens.
    Scripted().QueueSaveFile(QString::fromStdString(path));
    board.OnPublishToPDF();
    ASSERT_TRUE(frame_->messages.empty()) << frame_->messages[0].text;
    // The finished document is opened once.
    ASSERT_EQ(Scripted().opened_urls.size(), 1u);

    const pdf_readers::Info info = pdf_readers::ReadInfo(path);
    EXPECT_GT(info.pages, 1);
    EXPECT_NE(info.page_size.find("A4"), std::string::npos) << info.page_size;
    const std::string first = pdf_readers::ReadText(path, 1);
    EXPECT_NE(first.find("Sprint Priority View"), std::string::npos);
    EXPECT_NE(first.find("Board sprint"), std::string::npos);
    EXPECT_NE(first.find(Text(FormatDateText(GetCurrentFileTime(), false, false))), std::string::npos);
    EXPECT_NE(first.find("Number Items: 30"), std::string::npos) << first;
    // Every page carries its number at 6 points above the bottom edge.
    int numbered = 0;
    // An A4 page is 842 points high. A word counts if it is its own page's number and its lower
    // edge lies between 836 and 840. One match a page makes the total equal to the page count.
    for (const pdf_readers::Word& word : pdf_readers::ReadWords(path)) {
        if (word.text == std::to_string(word.page) && word.y_max >= 842 - 6 && word.y_max <= 842 - 6 + 4) {
            ++numbered;
        }
    }
    EXPECT_EQ(numbered, info.pages);
    // The cards are text and lines, no picture: every card's number and
    // summary are read back from the pages, each card whole on one page.
    EXPECT_TRUE(pdf_readers::ReadImages(path).empty());
    const std::string all = pdf_readers::ReadText(path);
    for (int i = 0; i < 30; ++i) {
        // The line end keeps "Published 1" from being found within "Published 10".
        EXPECT_NE(all.find("Published " + std::to_string(i) + "\n"), std::string::npos) << i;
    }
    for (const CViewSprintControlDisplayEntry* card : board.GetDisplayList()) {
        const std::string number = std::to_string(card->GetItem()->ItemNumber);
        EXPECT_NE(all.find(number), std::string::npos) << number;
    }
    EXPECT_NE(all.find("Not Assigned"), std::string::npos) << all;
    // Writes directly, without the save dialog, and afterwards each card must be marked as drawn:
    // none was left out at a page break.
    ASSERT_TRUE(board.WritePdf(CBrixString((folder + "/again.pdf").toUtf8().constData())));
    for (const CViewSprintControlDisplayEntry* card : board.GetDisplayList()) {
        EXPECT_TRUE(card->drawn);
    }
    // Lays the cards out for the screen again; the first card's top is checked against the
    // screen's 12 below.
    board.Relayout(true);
    board.Invalidate();
    ProcessEvents();
    // The slices' files are gone.
    for (const QString& where : {folder, QString::fromStdString(user_folder_)}) {
        EXPECT_EQ(QDir(where).entryList(QStringList{"tempImage*"}, QDir::Files).size(), 0) << where.toStdString();
    }
    // The board is back on the screen.
    EXPECT_EQ(board.GetDisplayList()[0]->draw_rect.top, 12);

    // All cards on the first page: one page. Its summary counts the cards,
    // deferred ones too, where the screen leaves those out.
    std::vector<int64_t> few;
    for (int i = 0; i < 6; ++i) few.push_back(AddItem(("Few " + std::to_string(i)).c_str()));
    // One completed and one deferred item make the two ways of counting differ: on the screen 1 of
    // 5 is 20.00%, in the document 1 of 6 is 16.67%.
    ASSERT_TRUE(MoveToStep(few[0], Steps().TerminalStepID));
    ASSERT_TRUE(MoveToStep(few[1], Steps().DeferStepID));
    const int64_t small = MakeSprint(few);
    // The new items and their sprint were made after the board was opened, so the caches do not
    // hold them yet.
    ReloadCaches();
    ASSERT_TRUE(panel.SelectSprint(small));
    EXPECT_EQ(Figure(panel, kStringPercentCompleteLabel), "20.00%");
    const std::string one_page = (folder + "/one.pdf").toStdString();
    ASSERT_TRUE(board.WritePdf(CBrixString(one_page.c_str())));
    EXPECT_EQ(pdf_readers::ReadInfo(one_page).pages, 1);
    const std::string summary = pdf_readers::ReadText(one_page, 1);
    EXPECT_NE(summary.find("Percent Complete: 16.67%"), std::string::npos) << summary;
    EXPECT_NE(summary.find("Items Not Completed: 5"), std::string::npos) << summary;
    // The completion view names its groups above their cards, as text too.
    board.OnCompletionView();
    const std::string grouped = (folder + "/grouped.pdf").toStdString();
    ASSERT_TRUE(board.WritePdf(CBrixString(grouped.c_str())));
    const std::string groups = pdf_readers::ReadText(grouped, 1);
    EXPECT_NE(groups.find("Items Completed"), std::string::npos) << groups;
    // The line end tells the group's heading from the summary's "Items Not Completed: ", which has
    // a colon there.
    EXPECT_NE(groups.find("Items Not Completed\n"), std::string::npos) << groups;
    EXPECT_TRUE(pdf_readers::ReadImages(grouped).empty());
    board.OnPriorityView();

    // A document that cannot be written fails once and ends.
    qunsetenv("TMPDIR");
    // board.pdf is a file, not a folder, so nothing can be created inside it.
    const std::string unwritable = path + "/inside.pdf";
    Scripted().QueueSaveFile(QString::fromStdString(unwritable));
    board.OnPublishToPDF();
    // No message had come up until here, so a count of one means that the failure was reported
    // once and not for each page.
    ASSERT_EQ(frame_->messages.size(), 1u);
    EXPECT_EQ(frame_->messages[0].text, "The publish to '" + unwritable + "' failed.");
}

}  // namespace
