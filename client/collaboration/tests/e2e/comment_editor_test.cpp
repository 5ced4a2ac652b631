// The comment editor against the seeded server's users, offscreen: how it
// paints its entries, how it scrolls, and its selection and commands.

#include "client/resources/comment_resource_ids.h"
#include "comment_editor_fixture.h"
#include "platform/ui/scripted_services.h"

// Runs a comment editor in a window of its own for user A, filled with comment records made in
// memory. A test adds records, calls Show to sort them newest first and place them, then sends
// clicks, keys, scroll codes or commands and checks pixels, offsets, selection or the entries
// left. Indexes and rectangles mean something only after Show, and index 0 is then the newest
// comment. Answers and menu choices are queued before the action that asks for them.
TEST_F(CommentEditorTest, EmptyEditorPaintsOnlyItsBackgroundWithoutBars) {
    CCommentEditor& editor = Open();
    const QImage image = Snapshot("empty");
    const ui::Rect content = editor.GetContentRect();
    // Two opposite corners of the content area and a point near the middle of the 420 x 300
    // window.
    for (const ui::Point p : {ui::Point{content.left + 3, content.top + 3}, ui::Point{200, 150},
                              ui::Point{content.right - 3, content.bottom - 3}}) {
        EXPECT_EQ(PixelAt(image, p.x, p.y), ui::RGB(238, 238, 244)) << p.x << "," << p.y;
    }
    // true asks for the vertical bar, false for the horizontal one.
    EXPECT_FALSE(editor.GetScrollBar(true).IsWindowVisible());
    EXPECT_FALSE(editor.GetScrollBar(false).IsWindowVisible());
}

TEST_F(CommentEditorTest, EntriesPaintTheirHeaderBandsAndBodiesInPlace) {
    CCommentEditor& editor = Open();
    const int64_t a = UserA().id;
    // The older comment goes in first, so finding the newer one at index 0 shows that Show sorted
    // them.
    ASSERT_TRUE(editor.AddEntryForRecord(Comment(a, 2, "older text")));
    ASSERT_TRUE(editor.AddEntryForRecord(Comment(a, 1, "newer text")));
    Show();
    // Selected after Show, because sorting decides which entry is number 1. The flag is set
    // directly on the entry, so the editor is told to repaint.
    editor.GetEntry(1)->SetSelected(true);
    editor.Invalidate();
    const QImage image = Snapshot("entries");

    const ui::Rect content = editor.GetContentRect();
    const CCommentEditorEntry& first = *editor.GetEntry(0);
    const CCommentEditorEntry& second = *editor.GetEntry(1);
    EXPECT_EQ(Text(first.GetRecord()->Text), "newer text");
    EXPECT_EQ(first.GetHeaderRect().top, content.top + 5);
    EXPECT_EQ(second.GetHeaderRect().top, first.GetEntryRect().bottom + 5);
    EXPECT_FALSE(first.GetAuthorText().IsEmpty());

    struct Band {
        const CCommentEditorEntry* entry;
        ui::COLORREF top, bottom, frame;
    };
    // The plain entry has grey bands and a grey frame, the selected one light blue bands and a
    // blue frame.
    const Band bands[] = {
        {&first, ui::RGB(246, 246, 246), ui::RGB(224, 224, 224), ui::RGB(165, 165, 165)},
        {&second, ui::RGB(215, 244, 251), ui::RGB(92, 211, 237), ui::RGB(0, 0, 220)},
    };
    for (const Band& band : bands) {
        const ui::Rect h = band.entry->GetHeaderRect();
        // The middle column runs between the author on the left and the date on the right, so no
        // letters disturb the band colours.
        const int32_t x = (h.left + h.right) / 2;
        EXPECT_EQ(PixelAt(image, x, h.top), band.frame);
        EXPECT_EQ(PixelAt(image, h.left, h.top + 3), band.frame);
        EXPECT_EQ(PixelAt(image, h.right - 1, h.top + 3), band.frame);
        // Right and bottom are exclusive: the last row and column of the frame lie one pixel
        // before them.
        EXPECT_EQ(PixelAt(image, x, h.bottom - 1), band.frame);
        // The gradient's steps may round a channel by one.
        EXPECT_TRUE(Near(PixelAt(image, x, h.top + 1), band.top))
            << std::hex << PixelAt(image, x, h.top + 1);
        EXPECT_TRUE(Near(PixelAt(image, x, h.bottom - 2), band.bottom))
            << std::hex << PixelAt(image, x, h.bottom - 2);

        // The author's letters start 10 px in and 5 px down; the date's end
        // 10 px before the right edge.
        auto dark = [&](int32_t px, int32_t py) {
            // Both channels are needed: the selected band's lower colour has a red of 92, which
            // alone would pass for a letter, but a green of 211.
            const ui::COLORREF c = PixelAt(image, px, py);
            return ui::GetRValue(c) < 120 && ui::GetGValue(c) < 120;
        };
        // Each starts at the opposite edge, so if no dark pixel is found the bounds below fail
        // instead of passing by chance.
        int32_t leftmost = h.right, rightmost = h.left;
        for (int32_t py = h.top + 5; py < h.bottom - 2; ++py) {
            // The outermost columns are left out, since the selected entry's frame (0, 0, 220)
            // would count as dark.
            for (int32_t px = h.left + 1; px < h.right - 1; ++px) {
                if (dark(px, py)) {
                    leftmost = std::min(leftmost, px);
                    rightmost = std::max(rightmost, px);
                }
            }
        }
        EXPECT_GE(leftmost, h.left + 10);
        // The first letter may begin up to two pixels inside its cell.
        EXPECT_LE(leftmost, h.left + 12);
        // Right is exclusive, so a text ending 10 px before the edge has its last possible pixel
        // at right - 11; three more pixels are allowed for the last letter's own margin.
        EXPECT_LE(rightmost, h.right - 11);
        EXPECT_GE(rightmost, h.right - 14);
    }
    // The selected body's left and bottom edges.
    const ui::Rect body = second.GetBodyRect();
    EXPECT_EQ(PixelAt(image, body.left, (body.top + body.bottom) / 2), ui::RGB(0, 0, 220));
    EXPECT_EQ(PixelAt(image, body.left + 40, body.bottom - 1), ui::RGB(0, 0, 220));
    // The same edge of the entry that is not selected must lack the blue, or the two checks above
    // would prove nothing about selection.
    EXPECT_NE(PixelAt(image, first.GetBodyRect().left,
                      (first.GetBodyRect().top + first.GetBodyRect().bottom) / 2),
              ui::RGB(0, 0, 220));
}

TEST_F(CommentEditorTest, TallListScalesTheBarAndScrollsByLinesNotchesAndThumb) {
    CCommentEditor& editor = Open();
    ASSERT_TRUE(editor.AddEntryForRecord(Comment(UserA().id, 1, "tall")));
    // A picture as tall as makes the list 70000 px taller than the window.
    auto make_tall = [&](int32_t height) {
        // The earlier picture is taken out first, so a second call replaces the height instead of
        // adding to it.
        CTextEditControl& control = editor.GetEntry(0)->GetEditControl();
        control.RemoveAllPictures();
        CBrixImage image;
        EXPECT_TRUE(image.Create(10, height));
        CImageLayoutManagerEntry layout;
        layout.image_key = 7;
        EXPECT_TRUE(control.AddPictureCopy(layout, image));
        Show();
    };
    make_tall(70000);
    // The first picture only serves to measure. The header, gaps and text add an unknown height,
    // and the window takes some away. If the excess came out as 69800, the second picture would be
    // 140000 - 69800 = 70200 px tall and the excess exactly 70000, because the entry grows pixel
    // for pixel with its picture.
    const int32_t visible = editor.GetClientRect().Height();
    const int32_t excess = editor.GetEntry(0)->GetEntryRect().bottom - visible;
    make_tall(70000 + 70000 - excess);
    ASSERT_EQ(editor.GetEntry(0)->GetEntryRect().bottom - visible, 70000);

    // One position of the bar stands for 3 px. The top position 23335 is 70005 px, 5 px more than
    // the entry's bottom needs.
    EXPECT_EQ(editor.GetVerticalScrollUnit(), 3);
    int32_t low = -1, high = -1;
    editor.GetScrollBar(true).GetScrollRange(&low, &high);
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, 23335);
    EXPECT_TRUE(editor.GetScrollBar(true).IsWindowVisible());

    // A code of -1 means a turn of the wheel by the given delta; otherwise the code and position
    // go to OnVScroll. offset is the expected result in pixels.
    struct Step {
        int32_t code, pos, wheel, offset;
    };
    // Each step starts where the last one ended. The thumb at 1000 gives 1000 * 3 = 3000; a line
    // and a page both move 50 px. A wheel message moves 40 px whatever its delta: -1 goes as far
    // as -120, and 360 goes back just once. At either end further steps change nothing.
    const Step steps[] = {
        {ui::SB_THUMBTRACK, 1000, 0, 3000},
        {ui::SB_LINEDOWN, 0, 0, 3050},
        {ui::SB_PAGEUP, 0, 0, 3000},
        {-1, 0, -120, 3040},
        {-1, 0, -1, 3080},
        {-1, 0, 360, 3040},
        {ui::SB_TOP, 0, 0, 0},
        {ui::SB_LINEUP, 0, 0, 0},
        {-1, 0, 120, 0},
        {ui::SB_BOTTOM, 0, 0, 23335 * 3},
        {ui::SB_LINEDOWN, 0, 0, 23335 * 3},
    };
    for (const Step& step : steps) {
        // Scroll codes start at 0 (SB_LINEUP), so -1 cannot be mistaken for one.
        if (step.code >= 0) {
            editor.OnVScroll(step.code, step.pos, nullptr);
        } else {
            Wheel(&editor, ui::Point{100, 100}, step.wheel);
        }
        EXPECT_EQ(editor.GetVerticalOffset(), step.offset) << step.code << " " << step.wheel;
        // The offset need not be a multiple of 3: at 3050 px the bar stands at 1016, rounded down.
        EXPECT_EQ(editor.GetScrollBar(true).GetScrollPos(), step.offset / 3);
    }
    // The header moves with the offset.
    editor.OnVScroll(ui::SB_THUMBTRACK, 10, nullptr);
    const QImage image = Snapshot("scrolled");
    const ui::Rect h = editor.GetEntry(0)->GetHeaderRect();
    // Position 10 is 30 px, and the header starts 5 px into the content area, so its top line
    // would now fall 25 px above that area. The background colour shows there, not the header's
    // grey frame.
    EXPECT_EQ(PixelAt(image, 100, h.top - 30), ui::RGB(238, 238, 244));

    // Once the list fits again, both bars hide and the offsets go back to 0.
    editor.GetEntry(0)->GetEditControl().RemoveAllPictures();
    // The bars and offsets are worked out again only by this call, after the picture is gone.
    Show();
    EXPECT_EQ(editor.GetVerticalOffset(), 0);
    EXPECT_EQ(editor.GetHorizontalOffset(), 0);
    EXPECT_FALSE(editor.GetScrollBar(true).IsWindowVisible());
    EXPECT_FALSE(editor.GetScrollBar(false).IsWindowVisible());
}

TEST_F(CommentEditorTest, ClicksSelectAndCtrlClickTogglesOneEntry) {
    CCommentEditor& editor = Open();
    for (int32_t i = 0; i < 3; ++i) {
        // One, two and three hours old, so the sorted order is the order of adding.
        ASSERT_TRUE(editor.AddEntryForRecord(Comment(UserA().id, i + 1, "text")));
    }
    Show();
    auto selected = [&] {
        std::vector<bool> flags;
        for (int32_t i = 0; i < editor.GetEntryCount(); ++i)
            flags.push_back(editor.GetEntry(i)->IsSelected());
        return flags;
    };
    Click(&editor, BodyPoint(0));
    EXPECT_EQ(selected(), (std::vector<bool>{true, false, false}));
    Click(&editor, BodyPoint(0));
    EXPECT_EQ(selected(), (std::vector<bool>{true, false, false})) << "a second click keeps it";
    // Ctrl adds the entry and leaves the others selected; on an entry already selected, as in the
    // next click, it takes just that one out.
    Click(&editor, BodyPoint(2), Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(selected(), (std::vector<bool>{true, false, true}));
    Click(&editor, BodyPoint(0), Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(selected(), (std::vector<bool>{false, false, true}));
    // A plain click drops the rest of the selection.
    Click(&editor, BodyPoint(1));
    EXPECT_EQ(selected(), (std::vector<bool>{false, true, false}));
    const ui::Rect last = editor.GetEntry(2)->GetEntryRect();
    // A click on the empty area below the entries clears the selection. The point ignores the
    // scroll offset, which is 0 because three short comments fit the window.
    Click(&editor, ui::Point{60, last.bottom + 20});
    EXPECT_EQ(selected(), (std::vector<bool>{false, false, false}));
}

TEST_F(CommentEditorTest, ArrowsHomeAndEndSelectOneEntryScrolledIntoView) {
    CCommentEditor& editor = Open();
    for (int32_t i = 0; i < 3; ++i) {
        ASSERT_TRUE(editor.AddEntryForRecord(Comment(UserA().id, i + 1, "text")));
    }
    // The middle entry is taller than the window: the last lies below it.
    CBrixImage image;
    // Three times the height of the window.
    ASSERT_TRUE(image.Create(10, 900));
    CImageLayoutManagerEntry layout;
    layout.image_key = 7;
    // Index 1 is used before Show, which is fine here: the entries were added newest first, so
    // sorting leaves it in the middle.
    ASSERT_TRUE(editor.GetEntry(1)->GetEditControl().AddPictureCopy(layout, image));
    Show();
    ASSERT_TRUE(WaitForActive(host_.get()));
    // The key presses below name no window, so the editor has to hold the focus.
    editor.SetFocus();
    ASSERT_TRUE(WaitUntil([&] { return editor.HasFocus(); }));
    auto selected = [&] {
        std::vector<bool> flags;
        for (int32_t i = 0; i < editor.GetEntryCount(); ++i)
            flags.push_back(editor.GetEntry(i)->IsSelected());
        return flags;
    };
    // Whether the entry's band shows whole, or from its top when it is
    // taller than the view.
    auto shown = [&](int32_t index) {
        const ui::Rect band = editor.GetEntry(index)->GetEntryRect();
        const ui::Rect view = editor.GetContentRect();
        // Entry rectangles are in list coordinates; subtracting the offset gives the place in the
        // window.
        const int32_t top = band.top - editor.GetVerticalOffset();
        // An entry fits only with a gap left above and below it. One that does not fit need only
        // show its top.
        const bool taller = band.Height() > view.Height() - 2 * CCommentEditor::kEntryGap;
        return top >= view.top && (taller || top + band.Height() <= view.bottom);
    };
    // Nothing is selected yet, so the first Down below also shows where the keys start from.
    EXPECT_FALSE(Enabled(kCommandEditComment));
    struct Press {
        int key;
        std::vector<bool> selection;
    };
    // Down without a selection takes the first entry. Down on the last and Up on the first stay
    // where they are. The final Up goes from the last entry back to the tall one.
    const Press presses[] = {
        {Qt::Key_Down, {true, false, false}}, {Qt::Key_Down, {false, true, false}},
        {Qt::Key_Down, {false, false, true}}, {Qt::Key_Down, {false, false, true}},
        {Qt::Key_Home, {true, false, false}}, {Qt::Key_Up, {true, false, false}},
        {Qt::Key_End, {false, false, true}},  {Qt::Key_Up, {false, true, false}},
    };
    for (const Press& press : presses) {
        Key(press.key);
        EXPECT_EQ(selected(), press.selection) << press.key;
        // Every row has exactly one true, so the search finds the entry that must be in view.
        const auto at = std::find(press.selection.begin(), press.selection.end(), true);
        EXPECT_TRUE(shown(static_cast<int32_t>(at - press.selection.begin()))) << press.key;
        EXPECT_TRUE(Enabled(kCommandEditComment)) << "one own comment selected";
    }
    Key(Qt::Key_End);
    EXPECT_GT(editor.GetVerticalOffset(), 0);
    Key(Qt::Key_Home);
    // Home goes right back to 0, so the gap above the first entry shows again too.
    EXPECT_EQ(editor.GetVerticalOffset(), 0);
}

TEST_F(CommentEditorTest, EditAndDeleteFollowTheSelectionAndItsAuthors) {
    CCommentEditor& editor = Open();
    ASSERT_TRUE(editor.AddEntryForRecord(Comment(UserA().id, 1, "mine")));
    ASSERT_TRUE(editor.AddEntryForRecord(Comment(UserA().id, 2, "mine too")));
    ASSERT_TRUE(editor.AddEntryForRecord(Comment(UserB().id, 3, "theirs")));
    Show();
    struct Case {
        std::vector<bool> selection;
        bool edit, remove;
    };
    // Edit needs exactly one selected comment, and it must be the user's own. Delete needs at
    // least one own comment among those selected: with "mine too" and "theirs" it stays on, while
    // Edit is off because two are selected.
    const Case cases[] = {
        {{false, false, false}, false, false}, {{true, false, false}, true, true},
        {{true, true, false}, false, true},    {{false, false, true}, false, false},
        {{false, true, true}, false, true},
    };
    for (const Case& c : cases) {
        for (int32_t i = 0; i < 3; ++i)
            editor.GetEntry(i)->SetSelected(c.selection[static_cast<size_t>(i)]);
        // Enabled refreshes the tool bar before it reads the button, as setting the flags directly
        // on the entries need not do so.
        EXPECT_EQ(Enabled(kCommandEditComment), c.edit);
        EXPECT_EQ(Enabled(kCommandDeleteComment), c.remove);
        EXPECT_TRUE(Enabled(kCommandAddComment));
    }
}

TEST_F(CommentEditorTest, DeleteRemovesOwnCommentsAndKeepsOnlyStoredOnesForTheSave) {
    CCommentEditor& editor = Open();
    ASSERT_TRUE(editor.AddEntryForRecord(Comment(UserA().id, 1, "new one")));
    ASSERT_TRUE(editor.AddEntryForRecord(Comment(UserA().id, 2, "stored one", 41)));
    ASSERT_TRUE(editor.AddEntryForRecord(Comment(UserB().id, 3, "another's", 42)));
    Show();
    // Another user's comment is selected too, yet the question below counts two: only the user's
    // own would go.
    for (int32_t i = 0; i < 3; ++i)
        editor.GetEntry(i)->SetSelected(true);

    // The first round answers No by way of the Delete key, the second Yes through the command, so
    // both ways in are covered.
    frame_->answers.push_back(ui::IDNO);
    Key(Qt::Key_Delete, Qt::NoModifier, &editor);
    ASSERT_EQ(frame_->messages.size(), 1u);
    EXPECT_EQ(frame_->messages[0].text, "Are you sure you want to delete the 2 selected comments?");
    EXPECT_EQ(frame_->messages[0].style, 0x14u);
    EXPECT_EQ(editor.GetEntryCount(), 3);
    EXPECT_FALSE(editor.IsModified());

    frame_->answers.push_back(ui::IDYES);
    editor.OnCommand(kCommandDeleteComment, 0);
    EXPECT_EQ(Texts(), std::vector<std::string>{"another's"});
    // The comment with id 41 is kept for the save to delete on the server. The new one has no id
    // there, so it simply disappears.
    ASSERT_EQ(editor.GetDeletedEntries().size(), 1u);
    EXPECT_EQ(editor.GetDeletedEntries()[0]->GetRecord()->ID, 41);
    EXPECT_TRUE(editor.IsModified());
    // Emptying the editor also forgets the deletions waiting for a save.
    EXPECT_TRUE(editor.RemoveAllEntries());
    EXPECT_TRUE(editor.GetDeletedEntries().empty());
}

// The question names the one comment that goes by its date, or counts those
// that go (the user's own); Yes then deletes just those.
TEST_F(CommentEditorTest, TheDeleteQuestionNamesTheOneCommentGoingOrCountsThem) {
    CCommentEditor& editor = Open();
    struct Case {
        const char* name;
        std::vector<bool> selection;  // newest first
        int32_t named;                // the entry named; -1: counted
        std::vector<std::string> left;
    };
    // In the second case two entries are selected but only one is the user's, so the question
    // names that one instead of counting. In the third, three are selected and two counted.
    const Case cases[] = {
        {"one of mine", {false, true, false}, 1, {"new one", "another's"}},
        {"mine and another's", {true, false, true}, 0, {"stored one", "another's"}},
        {"both of mine", {true, true, true}, -1, {"another's"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        editor.RemoveAllEntries();  // the last case's
        ASSERT_EQ(editor.GetEntryCount(), 0);
        ASSERT_TRUE(editor.AddEntryForRecord(Comment(UserA().id, 1, "new one")));
        ASSERT_TRUE(editor.AddEntryForRecord(Comment(UserA().id, 2, "stored one", 41)));
        ASSERT_TRUE(editor.AddEntryForRecord(Comment(UserB().id, 3, "another's", 42)));
        Show();
        for (int32_t i = 0; i < 3; ++i)
            editor.GetEntry(i)->SetSelected(c.selection[static_cast<size_t>(i)]);
        // Put together before the command runs, because the entry and its date text are gone once
        // it is deleted.
        const std::string question =
            c.named < 0 ? "Are you sure you want to delete the 2 selected comments?"
                        : "Are you sure you want to delete your comment of " +
                              Text(editor.GetEntry(c.named)->GetDateText()) + "?";
        // The size check below counts this case's question alone.
        frame_->messages.clear();
        frame_->answers.push_back(ui::IDYES);
        editor.OnCommand(kCommandDeleteComment, 0);
        ASSERT_EQ(frame_->messages.size(), 1u);
        EXPECT_EQ(frame_->messages[0].text, question);
        EXPECT_EQ(Texts(), c.left);
    }
}

TEST_F(CommentEditorTest, ContextMenuGreysWhatCannotRunAndPostsTheChoice) {
    CCommentEditor& editor = Open();
    ASSERT_TRUE(editor.AddEntryForRecord(Comment(UserB().id, 1, "theirs", 43)));
    ASSERT_TRUE(editor.AddEntryForRecord(Comment(UserA().id, 2, "mine", 44)));
    Show();
    // The menu is tracked while the click is handled, so the choice has to be waiting by then.
    Scripted().QueueMenuChoice(kCommandDeleteComment);
    frame_->answers.push_back(ui::IDYES);
    // Nothing was selected before: the right click itself selects the entry under it, and Delete
    // then applies to that one.
    Click(&editor, BodyPoint(1), Qt::RightButton);
    ASSERT_EQ(Scripted().menus_tracked, 1);
    // The choice is posted as a command, so the entry goes only when the events are processed.
    ProcessEvents();
    EXPECT_EQ(Texts(), std::vector<std::string>{"theirs"});
    EXPECT_EQ(editor.GetDeletedEntries().size(), 1u);
}

TEST_F(CommentEditorTest, AnyLoadOrderShowsNewestFirstAndTheSaveWalksOldestFirst) {
    CCommentEditor& editor = Open();
    // Each text is the comment's age in hours, so the order can be read from the texts.
    for (int32_t hours : {2, 5, 1, 3}) {
        ASSERT_TRUE(
            editor.AddEntryForRecord(Comment(UserA().id, hours, std::to_string(hours).c_str())));
    }
    Show();
    EXPECT_EQ(Texts(), (std::vector<std::string>{"1", "2", "3", "5"}));
    // Exactly the reverse of what is shown: the largest age comes first.
    editor.SortEntriesDefault();
    EXPECT_EQ(Texts(), (std::vector<std::string>{"5", "3", "2", "1"}));
}

TEST_F(CommentEditorTest, PreviewHasNoToolBarMenuOrDelete) {
    // The third argument turns off the commands and also makes the editor read-only.
    CCommentEditor& editor = Open(420, 300, true);
    ASSERT_TRUE(editor.AddEntryForRecord(Comment(UserA().id, 1, "mine", 45)));
    Show();
    EXPECT_EQ(editor.GetToolBar(), nullptr);
    // With no tool bar above it, the content starts at the window's top edge.
    EXPECT_EQ(editor.GetContentRect().top, 0);
    Click(&editor, BodyPoint(0), Qt::RightButton);
    EXPECT_EQ(Scripted().menus_tracked, 0);
    // The right click still selects, so the Delete key below has a comment of the user's own to
    // act on and must still do nothing.
    EXPECT_TRUE(editor.GetEntry(0)->IsSelected());
    Key(Qt::Key_Delete, Qt::NoModifier, &editor);
    EXPECT_EQ(editor.GetEntryCount(), 1);
    EXPECT_TRUE(frame_->messages.empty());
    // Refused although the topic itself lets the user write.
    EXPECT_FALSE(editor.CanAddComment());
}

TEST_F(CommentEditorTest, AuthorMissingFromTheCacheLeavesTheHeaderEmpty) {
    CCommentEditor& editor = Open();
    // No user has this id in the cache. The entry is added all the same; it just has no header
    // texts, and the date is left out along with the name.
    ASSERT_TRUE(editor.AddEntryForRecord(Comment(987654, 1, "stranger")));
    EXPECT_TRUE(editor.GetEntry(0)->GetAuthorText().IsEmpty());
    EXPECT_TRUE(editor.GetEntry(0)->GetDateText().IsEmpty());
    // Trying again gives false as long as the author cannot be found.
    EXPECT_FALSE(editor.GetEntry(0)->UpdateHeaderTexts());
}
