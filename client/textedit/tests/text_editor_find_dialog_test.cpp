/*
 * Drives the find dialog and the search-and-replace dialog on a live editor and checks the
 * selection, the message boxes and the text they leave. The fixture opens an editor for every
 * test; WhileOpen then runs a dialog modally and lets a callback press its buttons from inside the
 * modal loop. A hit shows in the control's selection, a miss in a scripted message box. Selection
 * ends are inclusive, so a match of n characters at i covers i to i + n - 1.
 */
#include <gtest/gtest.h>

#include <QTimer>
#include <functional>

#include "client/resources/text_editor/text_editor_resources.h"
#include "client/textedit/tests/editor_fixture.h"
#include "client/textedit/text_editor_search_and_replace_dialog.h"
#include "platform/ui/scripted_services.h"

namespace {

namespace res = text_editor_resources;

class FindDialogTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        // The auto-correct toggle is stored under this flag; it is switched off before Open so
        // that it plays no part in the expected texts.
        frame_.options.SetAddCommentEditorFlag177(false);
        Open();
    }

    // Runs the dialog on the editor; act works on it while it is open and
    // the dialog then closes as with Esc.
    template <class D>
    void WhileOpen(D& dialog, const std::function<void(D&)>& act) {
        dialog.SetEditor(editor_.get());
        // DoModal blocks, so the work is queued first and the zero timer fires once the modal loop
        // runs. OnCancel ends that loop; until then this frame is alive, which keeps the captured
        // references valid. An ASSERT in act leaves only act, so OnCancel still follows.
        QTimer::singleShot(0, [&] {
            WaitForActive(&dialog);
            act(dialog);
            dialog.OnCancel();
        });
        dialog.DoModal();
    }
    static void Search(CTextEditorFindDialog& dialog, const char* text, bool next = true) {
        dialog.GetFindEdit().SetWindowText(CBrixString(text));
        dialog.GetButton(next ? res::kFindNext : res::kFindPrevious).Click();
    }
    CTextEditSelectionManager& Selection() { return Control().GetSelection(); }
    // Boxes pile up over a test, so after a search that finds its text this still returns the
    // message of an older miss.
    std::string LastMessage() {
        const auto& boxes = Scripted().message_boxes;
        return boxes.empty() ? "" : boxes.back().text.toStdString();
    }
};

// Both directions start from the edge of the selection. In aaaa with 0 to 1 selected, the
// overlapping match at 1 is passed over and Next gives 2; in abab with 2 to 3 selected, Previous
// gives 0. The last case shows that letter case is ignored: text finds TEXT at 5.
TEST_F(FindDialogTest, NextAndPreviousSelectTheNearestMatchOutsideTheSelection) {
    struct Case {
        const char* text;
        const char* find;
        int32_t selected_at;  // -1: the caret at the start
        bool next;
        int32_t found_at;
    };
    const Case cases[] = {
        {"abc and abc", "abc", -1, true, 0},
        {"abab", "ab", 2, false, 0},
        {"aaaa", "aa", 0, true, 2},
        {"Some TEXT", "text", -1, true, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        SetText(c.text);
        CTextEditorFindDialog dialog;
        WhileOpen<CTextEditorFindDialog>(dialog, [&](CTextEditorFindDialog& d) {
            d.GetFindEdit().SetWindowText(CBrixString(c.find));
            if (c.selected_at >= 0) {
                const int32_t length = static_cast<int32_t>(std::string(c.find).size());
                Selection().SetRange(0, c.selected_at, 0, c.selected_at + length - 1);
            }
            d.GetButton(c.next ? res::kFindNext : res::kFindPrevious).Click();
        });
        ASSERT_TRUE(Selection().HasSelection());
        EXPECT_EQ(Selection().start, (TextEditPosition{0, c.found_at}));
        EXPECT_EQ(Selection().end.index - Selection().start.index + 1,
                  static_cast<int32_t>(std::string(c.find).size()));
    }
    EXPECT_TRUE(Scripted().message_boxes.empty());
}

TEST_F(FindDialogTest, FailuresSayNotFoundOrNoMoreOccurrences) {
    SetText("abc");
    CTextEditorFindDialog dialog;
    std::vector<std::string> messages;
    WhileOpen<CTextEditorFindDialog>(dialog, [&](CTextEditorFindDialog& d) {
        Search(d, "abc", false);  // nothing before the caret
        messages.push_back(LastMessage());
        Search(d, "abc", false);
        messages.push_back(LastMessage());
        Search(d, "abc", true);  // found
        // The only match is now selected, so nothing follows it. The first miss after the hit
        // reads "No more occurrences"; the one after that, backwards, reads "not found" again.
        Search(d, "abc", true);
        messages.push_back(LastMessage());
        Search(d, "abc", false);
        messages.push_back(LastMessage());
    });
    EXPECT_EQ(messages, (std::vector<std::string>{
                            "The text 'abc' was not found.", "The text 'abc' was not found.",
                            "No more occurrences of 'abc' were found.",
                            "The text 'abc' was not found."}));
    for (const auto& box : Scripted().message_boxes) {
        EXPECT_EQ(box.flags, ui::MB_ICONINFORMATION);
    }
}

TEST_F(FindDialogTest, AMatchNeverSpansAWrap) {
    // Numbered words: the text across the wrap stands nowhere else.
    std::string text;
    for (int i = 0; text.size() < 300; ++i) {
        text += "word" + std::to_string(i) + " ";
    }
    SetText(text.c_str());
    ASSERT_GE(Control().CountDisplayLines(), 2);
    CBrixString first = DisplayLine(0)->text;
    CBrixString second = DisplayLine(1)->text;
    // Three characters from each side of the wrap. They are neighbours in the document line, so a
    // search over the unwrapped text would find them; the miss shows that matching stays within a
    // display line.
    const std::string across = std::string(first.GetAnsi()).substr(first.GetLength() - 3) +
                               std::string(second.GetAnsi()).substr(0, 3);
    CTextEditorFindDialog dialog;
    WhileOpen<CTextEditorFindDialog>(dialog, [&](CTextEditorFindDialog& d) {
        Search(d, across.c_str());
    });
    EXPECT_FALSE(Selection().HasSelection());
    EXPECT_EQ(LastMessage(), "The text '" + across + "' was not found.");
}

TEST_F(FindDialogTest, TheFindTextAndPlaceComeBackAlsoAfterARestart) {
    SetText("needle");
    ui::Rect moved;
    {
        CTextEditorFindDialog dialog;
        WhileOpen<CTextEditorFindDialog>(dialog, [&](CTextEditorFindDialog& d) {
            Search(d, "needle");
            moved = d.GetWindowRect();
            moved.Offset(40, 30);
            d.MoveWindow(moved);
            ProcessEvents(10);
            // Read back after the events have run, since the window may settle elsewhere than
            // asked; the checks below compare with where it really stood.
            moved = d.GetWindowRect();
        });
    }
    CTextEditorFindDialog again;
    WhileOpen<CTextEditorFindDialog>(again, [&](CTextEditorFindDialog& d) {
        EXPECT_EQ(std::string(d.GetFindEdit().GetWindowText().GetAnsi()), "needle");
        const ui::Rect rect = d.GetWindowRect();
        EXPECT_EQ(rect.left, moved.left);
        EXPECT_EQ(rect.top, moved.top);
    });
    // The options file holds both for the next run of the program.
    CKorvaneApplicationOptions stored;
    stored.SetFileNameIn(CBrixString(), true);
    stored.Load();
    CBrixString find;
    ASSERT_TRUE(stored.GetString(CTextEditorFindDialog::kFindTextOption, &find));
    EXPECT_EQ(std::string(find.GetAnsi()), "needle");
    ui::Rect rect;
    ASSERT_TRUE(stored.GetTextEditorFindDialogPosition(&rect.left, &rect.top, &rect.right,
                                                       &rect.bottom));
    EXPECT_EQ(rect.left, moved.left);
}

TEST_F(FindDialogTest, ReplaceWaitsForAMatchAndStaysOnIt) {
    SetText("one two one");
    CTextEditorSearchAndReplaceDialog dialog;
    WhileOpen<CTextEditorSearchAndReplaceDialog>(dialog, [&](CTextEditorSearchAndReplaceDialog& d) {
        d.GetReplaceEdit().SetWindowText(CBrixString("three"));
        d.GetFindEdit().SetWindowText(CBrixString("one"));
        EXPECT_FALSE(d.GetReplaceButton(false).IsWindowEnabled());
        EXPECT_FALSE(d.GetReplaceButton(true).IsWindowEnabled());
        d.GetButton(res::kFindNext).Click();
        EXPECT_TRUE(d.GetReplaceButton(false).IsWindowEnabled());
        d.GetReplaceButton(false).Click();
        EXPECT_EQ(Text(), "three two one");
        // Still on the replacement, not on the next match.
        EXPECT_EQ(Selection().start, (TextEditPosition{0, 0}));
        EXPECT_EQ(Selection().end, (TextEditPosition{0, 4}));
        // The word one still contains on, but no search has found it yet: changing the find text
        // takes the match away from both buttons.
        d.GetFindEdit().SetWindowText(CBrixString("on"));
        EXPECT_FALSE(d.GetReplaceButton(false).IsWindowEnabled());
        EXPECT_FALSE(d.GetReplaceButton(true).IsWindowEnabled());
    });
}

// Replace All goes on behind what it put in: for "a a" the new aa is not searched again, or the
// replacing would never end. With an empty replacement xaxa loses its a at 1, giving xxa, then the
// one at 2. In aa the second a moves up to 0 when the first goes, and one a is expected to remain.
TEST_F(FindDialogTest, ReplaceAllSkipsWhatItReplacedAndUndoesOneByOne) {
    struct Case {
        const char* text;
        const char* find;
        const char* replace;
        const char* result;
    };
    const Case cases[] = {
        {"a a", "a", "aa", "aa aa"},
        {"xaxa", "a", "", "xx"},
        {"aa", "a", "", "a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        SetText(c.text);
        CTextEditorSearchAndReplaceDialog dialog;
        WhileOpen<CTextEditorSearchAndReplaceDialog>(
            dialog, [&](CTextEditorSearchAndReplaceDialog& d) {
                d.GetReplaceEdit().SetWindowText(CBrixString(c.replace));
                // The search comes first because the replace buttons are enabled only by a match.
                Search(d, c.find);
                d.GetReplaceButton(true).Click();
            });
        EXPECT_EQ(Text(), c.result);
    }
    // "a a" twice replaced: two undo steps back.
    SetText("a a");
    CTextEditorSearchAndReplaceDialog dialog;
    WhileOpen<CTextEditorSearchAndReplaceDialog>(dialog, [&](CTextEditorSearchAndReplaceDialog& d) {
        d.GetReplaceEdit().SetWindowText(CBrixString("aa"));
        Search(d, "a");
        d.GetReplaceButton(true).Click();
    });
    ASSERT_EQ(Text(), "aa aa");
    Control().Undo();
    EXPECT_EQ(Text(), "aa a");
    Control().Undo();
    EXPECT_EQ(Text(), "a a");
    // Two replacements made two steps, the later one undone first; SetText before them left none.
    EXPECT_FALSE(Control().Undo());
}

}  // namespace
