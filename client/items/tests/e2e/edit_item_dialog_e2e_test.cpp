// The Edit Item dialog against the seeded server.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/items/linked_item_editor.h"
#include "client/resources/item_detail_resource_ids.h"
#include "client/shell/client_options.h"
#include "client_protocol/client_activity_records.h"
#include "client_protocol/client_catalogue_records.h"
#include "client/textedit/text_editor.h"
#include "desktop/pdf/testing/pdf_readers.h"
#include "desktop/ui/static_text.h"
#include "foundation/text/brix_list.h"
#include "foundation/text/brix_optimized_map.h"
#include "item_dialog_fixture.h"
#include "platform/ui/resources.h"
#include "platform/ui/scripted_services.h"

namespace {

// Opens the item dialog against a running server and checks what it shows, allows and stores. A
// test logs in, takes a seeded item or makes one, and calls RunEdit with a lambda that acts while
// the dialog is open; what was stored is then read back with Fetch. frame_ is shared state: it
// collects messages and hands out queued answers, so an answer is queued before the call that
// asks, and old messages are cleared before new ones are counted. TwoEditorsTest builds on this
// fixture and runs a second dialog inside the first one's lambda to test saves that overlap.
class EditItemDialogTest : public ItemDialogTest {
protected:
    // Every field a user without edit rights must not change: the summary
    // and each field of the header (the values it only shows aside), read
    // from the dialog so that no field of its header is left out.
    static std::vector<ui::Window*> EditableFields(CEditItemDialog& dialog) {
        // The summary is not a row of the header groups, so it is put in by hand and the loop adds
        // the rest.
        std::vector<ui::Window*> fields = {&dialog.GetSummaryField()};
        for (const ItemDialogHeaderGroup& group : dialog.GetHeaderGroups()) {
            for (const ItemDialogHeaderRow& row : group.rows) {
                if (dynamic_cast<CStaticText*>(row.control) == nullptr) fields.push_back(row.control);
            }
        }
        // One summary and eleven header fields make 12. Without this count a lost row or an empty
        // group list would go unnoticed, because the callers only loop over what is returned. A
        // field added to the header has to raise the number.
        EXPECT_EQ(fields.size(), 12u) << "the summary and eleven fields of the header";
        return fields;
    }
    // Moves the item out of its entry step through its first transition.
    void TransitionOnce(int64_t item_id) {
        // The map hands out bare void pointers, so the records are freed here by the loop that
        // reads them.
        CBrixOptimizedMap transitions;
        ASSERT_EQ(Client().GetItemTransitions(item_id, transitions, false), 0);
        int64_t transition = -1;
        for (void* value = transitions.GetFirst(); value != nullptr; value = transitions.GetNext()) {
            std::unique_ptr<CClientDataWorkflowTransition> record(static_cast<CClientDataWorkflowTransition*>(value));
            // Keeps the first ID and lets the loop run on: leaving at the first match would leak
            // the records not yet taken into a unique_ptr.
            if (transition == -1) transition = record->ID;
        }
        // The records are already deleted, so the map now holds dangling pointers; they are
        // dropped before anything can follow them.
        transitions.ResetCursor();
        transitions.RemoveAll();
        // A failed ASSERT returns from this helper only, not from the test that called it, so the
        // caller carries on with an item still in its entry step and the failure is reported here.
        ASSERT_NE(transition, -1);
        int64_t step = -1;
        ASSERT_EQ(Client().TransitionItem(item_id, transition, &step), 0);
    }
    // Takes the child's rectangle from screen coordinates to the client coordinates of the given
    // window, so that siblings can be compared with each other and with GetClientRect. Any window
    // serves as the reference: the tool bar test passes the editor.
    static ui::Rect RectIn(ui::Window& dialog, ui::Window* child) {
        ui::Rect rect = child->GetWindowRect();
        dialog.ScreenToClient(rect);
        return rect;
    }
};

TEST_F(EditItemDialogTest, OpensWithTheItemOnItsEightTabs) {
    LogInAs(UserA());
    const int64_t id = Seed().p1_items[0];
    // Fetched apart from the dialog, so the expectations compare the controls with the server's
    // record and not with the dialog's own copy.
    const std::unique_ptr<CClientDataItem> item = Fetch(id);
    RunEdit(id, [&](CEditItemDialog& dialog) {
        CTabControl& tabs = dialog.GetTabs();
        // Fatal on purpose: the loop below indexes eight captions.
        ASSERT_EQ(tabs.GetTabCount(), 8);
        const int32_t titles[] = {kStringTabDescription, kStringTabStepsToReproduce, kStringTabAttachments,
                                  kStringTabComments,    kStringTabQuestions,        kStringTabResolution,
                                  kStringTabLinks,       kStringTabHistory};
        for (int32_t i = 0; i < 8; ++i) {
            EXPECT_EQ(Ansi(tabs.GetTabCaption(i)), Ansi(ui::Resources::String(titles[i]))) << i;
        }
        EXPECT_EQ(Ansi(dialog.GetWindowText()), "Edit Item");
        EXPECT_EQ(dialog.GetHelpTopic(), kHelpEditItem);
        EXPECT_EQ(Ansi(dialog.GetSummaryField().GetText()), Ansi(item->Summary));
        EXPECT_EQ(Ansi(dialog.GetItemNumberText().GetText()), std::to_string(item->ItemNumber));
        EXPECT_EQ(dialog.GetItemNumberText().text_colour, ui::RGB(0, 0, 0));
        EXPECT_FALSE(dialog.GetCurrentStepText().GetText().IsEmpty());
        EXPECT_FALSE(dialog.GetCreatorText().GetText().IsEmpty());
        EXPECT_EQ(dialog.GetSelectedProduct()->ID, Server().p1);
        EXPECT_EQ(dialog.GetSelectedRelease()->ID, item->ProductReleaseID);
        // rfind from position 0 can match only at position 0, so this is a prefix test. With the
        // description "abc", an editor text of "abc" and a line break passes, while "xabc" gives
        // npos and fails.
        EXPECT_EQ(Ansi(dialog.GetDescriptionEditor().GetText()).rfind(Ansi(item->Description), 0), 0u);
        // The seeded comment of B shows on the Comments tab.
        ASSERT_EQ(dialog.GetCommentsView().GetEntryCount(), 1);
        EXPECT_EQ(Ansi(dialog.GetCommentsView().GetEntry(0)->GetRecord()->Text), kCommentOnlyText);
        EXPECT_EQ(dialog.GetAttachments().GetAttachments().size(), 1u);
        EXPECT_FALSE(dialog.GetUpdateContext().known_attachment_ids.empty());
        // The list opens on a blank entry, a single space at index 0. The item's transitions
        // follow from index 1, which is why a count of at least 2 means that one can be chosen and
        // why other tests select index 1.
        EXPECT_EQ(Current(dialog.GetTransitionList()), " ");
        EXPECT_GE(dialog.GetTransitionList().GetCount(), 2);
        // Filling the controls while opening must not count as an edit, or Cancel would ask about
        // unsaved data nobody typed.
        EXPECT_FALSE(dialog.IsModified());
        for (ui::Window* field : EditableFields(dialog)) {
            EXPECT_TRUE(field->IsWindowEnabled()) << field->GetDlgCtrlID();
        }
    });
}

TEST_F(EditItemDialogTest, ChosenTabsTakeTheFocus) {
    LogInAs(UserA());
    RunEdit(
        Seed().p1_items[0],
        [&](CEditItemDialog& dialog) {
            // The focus can be judged only once the dialog is the active window.
            WaitForActive(&dialog);
            // The second lambda given to RunEdit, at the end of the call, asks for this page
            // before the dialog opens.
            EXPECT_EQ(dialog.GetTabs().GetCurrentTabWindow(), &dialog.GetQuestionsView()) << "opened at Questions";
            // A null focus means that any window inside the page will do. The order matters: the
            // dialog starts at Questions, so beginning elsewhere makes each step a real change of
            // tab, and ending at the description leaves the focus in an editor for the first
            // HandlesTab check below.
            const struct {
                ui::Window* page;
                ui::Window* focus;
            } cases[] = {
                {&dialog.GetAttachments(), nullptr},
                {&dialog.GetCommentsView(), &dialog.GetCommentsView()},
                {&dialog.GetQuestionsView(), &dialog.GetQuestionsView()},
                {&dialog.GetDescriptionEditor(), &dialog.GetDescriptionEditor().GetEditControl()},
            };
            for (const auto& c : cases) {
                // The tab is looked up by its page window, so the cases do not depend on tab
                // positions.
                dialog.GetTabs().SelectTab(dialog.GetTabs().FindTabIdByWindow(c.page));
                ProcessEvents(10);
                ui::Window* focus = ui::Window::GetFocus();
                if (c.focus != nullptr) {
                    EXPECT_EQ(focus, c.focus) << c.page->GetDlgCtrlID();
                } else {
                    // Somewhere inside the file list.
                    while (focus != nullptr && focus != c.page) focus = focus->GetParent();
                    // The climb through the parents ends at the page or at null; null means the
                    // focus was outside the page and fails here.
                    EXPECT_EQ(focus, c.page);
                }
            }
            // Tab stays in an editor, and moves on from the summary.
            EXPECT_FALSE(dialog.HandlesTab());
            dialog.GetSummaryField().SetFocus();
            ProcessEvents(5);
            EXPECT_TRUE(dialog.HandlesTab());
        },
        [](CEditItemDialog& dialog) { dialog.SetOpenAtQuestions(true); });
}

// The header's controls made as the dialog opens, the user pickers among
// them, take their places in the Tab order before the summary; the tab
// strip follows it, then the page.
TEST_F(EditItemDialogTest, TabReachesEveryHeaderControlInItsPlace) {
    LogInAs(UserA());
    RunEdit(Seed().p1_items[0], [&](CEditItemDialog& dialog) {
        ASSERT_TRUE(WaitForActive(&dialog));
        // Listed in the expected Tab order, so changing the order of this list changes what the
        // test demands.
        const std::vector<ui::Window*> fields{
            &dialog.GetItemTypeList(),        &dialog.GetPriorityList(),
            &dialog.GetCategoryList(),        &dialog.GetProductList(),
            &dialog.GetReleaseList(),         &dialog.GetTargetReleaseList(),
            &dialog.GetDueDateField(),        &dialog.GetHoursField(),
            &dialog.GetAssignedUserFilter(),  &dialog.GetResolvingUserFilter(),
            &dialog.GetTransitionList(),      &dialog.GetSummaryField(),
            &dialog.GetTabs(),                &dialog.GetDescriptionEditor()};
        std::vector<ui::Window*> expected;
        // Starts at 1 because the first field is given the focus by hand and the trail holds only
        // where Tab goes from there: fourteen windows, thirteen steps.
        for (size_t i = 1; i < fields.size(); ++i) {
            // Tab passes over a disabled window, which would shift all later entries of the trail.
            // Checking first names the control at fault instead of leaving two lists that differ.
            ASSERT_TRUE(fields[i]->IsWindowEnabled()) << fields[i]->GetDlgCtrlID();
            expected.push_back(fields[i]);
        }
        fields.front()->SetFocus();
        ProcessEvents();
        EXPECT_EQ(Ids(FocusTrail(fields, static_cast<int>(expected.size()))), Ids(expected));
    });
}

TEST_F(EditItemDialogTest, UsersWithoutEditRightsSeeEverythingDisabledAndOkStoresNothing) {
    LogInAs(UserB());
    // P1: comment only; P2: read only.
    for (int64_t id : {Seed().p1_items[0], Seed().p2_items[0]}) {
        // Read before the dialog opens, to be compared with the record after OK.
        const std::unique_ptr<CClientDataItem> before = Fetch(id);
        EXPECT_EQ(RunEdit(id,
                          [&](CEditItemDialog& dialog) {
                              for (ui::Window* field : EditableFields(dialog)) {
                                  EXPECT_FALSE(field->IsWindowEnabled()) << id << " " << field->GetDlgCtrlID();
                              }
                              // The three editors lie on the tab pages and not in the header, so
                              // EditableFields does not cover them.
                              for (CTextEditor* editor : std::initializer_list<CTextEditor*>{
                                       &dialog.GetDescriptionEditor(), &dialog.GetStepsEditor(),
                                       &dialog.GetResolutionEditor()}) {
                                  EXPECT_FALSE(editor->CanEdit());
                                  // Stops before the null pointer would be used on the next line;
                                  // it leaves the lambda, not the test.
                                  ASSERT_NE(editor->GetSizeBox(), nullptr);
                                  EXPECT_FALSE(editor->GetSizeBox()->IsWindowEnabled());
                              }
                              EXPECT_TRUE(dialog.GetLinkEditor().IsReadOnly());
                              EXPECT_EQ(dialog.GetSelectedProduct()->ID, before->ProductID);
                              // OK still closes the dialog with IDOK for such a user, so the
                              // result alone does not tell whether something was stored; the
                              // timestamps below do.
                              dialog.OnOK();
                          }),
                  ui::IDOK)
            << id;
        const std::unique_ptr<CClientDataItem> after = Fetch(id);
        // The timestamp speaks for the record as a whole, where the summary is just one of its
        // fields.
        EXPECT_EQ(after->RecordLastModTimestamp, before->RecordLastModTimestamp) << id;
        EXPECT_EQ(Ansi(after->Summary), Ansi(before->Summary));
    }
}

TEST_F(EditItemDialogTest, AnInactiveItemIsMarkedRedAndDisabledEvenForFullControl) {
    LogInAs(UserA());
    const int64_t id = NewItem("Retired");
    std::unique_ptr<CClientDataItem> item = Fetch(id);
    item->ItemActive = 0;
    // The flag is set through the client, then read back, so that the dialog is known to open on
    // an item the server itself holds as inactive.
    ASSERT_EQ(Client().UpdateItem(*item, false), 0);
    ASSERT_EQ(Fetch(id)->ItemActive, 0) << "the server keeps the flag";
    RunEdit(id, [&](CEditItemDialog& dialog) {
        // An item with number 12 would read "12 (Inactive)"; an active one shows the bare number
        // in black, as the first test checks.
        EXPECT_EQ(Ansi(dialog.GetItemNumberText().GetText()), std::to_string(item->ItemNumber) + " (Inactive)");
        EXPECT_EQ(dialog.GetItemNumberText().text_colour, ui::RGB(255, 0, 0));
        for (ui::Window* field : EditableFields(dialog)) {
            EXPECT_FALSE(field->IsWindowEnabled()) << field->GetDlgCtrlID();
        }
        EXPECT_FALSE(dialog.GetDescriptionEditor().CanEdit());
    });
}

TEST_F(EditItemDialogTest, ProductAndTypeChangeOnlyInTheEntryStep) {
    LogInAs(UserA());
    const int64_t fresh = NewItem("In entry step");
    const int64_t moved = NewItem("Moved on");
    // Leaves its entry step, while the other item stays in it; the two are otherwise made the same
    // way.
    TransitionOnce(moved);
    for (const auto& [id, enabled] : {std::pair{fresh, true}, std::pair{moved, false}}) {
        // A structured binding cannot be captured by reference before C++20, so enabled is copied
        // into a capture of its own.
        RunEdit(id, [&, enabled = enabled](CEditItemDialog& dialog) {
            EXPECT_EQ(dialog.GetProductList().IsWindowEnabled(), enabled);
            EXPECT_EQ(dialog.GetItemTypeList().IsWindowEnabled(), enabled);
            // Open in both cases, which shows that leaving the entry step locks particular lists
            // and not the header as a whole.
            EXPECT_TRUE(dialog.GetPriorityList().IsWindowEnabled());
        });
    }
}

TEST_F(EditItemDialogTest, AnInactiveReleaseStaysSelectedAmongTheActiveOnes) {
    LogInAs(UserA());
    int64_t old_release = -1;
    ASSERT_EQ(Client().AddProductRelease(Server().p1, CBrixString("0.9"), CBrixString(), &old_release), 0);
    // The item is put on the release while that release is still active, and the release is
    // switched off only afterwards.
    std::unique_ptr<CClientDataItem> item = Fetch(NewItem("On an old release"));
    item->ProductReleaseID = old_release;
    item->TargetProductReleaseID = old_release;
    ASSERT_EQ(Client().UpdateItem(*item, false), 0);
    ASSERT_TRUE(Client().SetProductReleaseActive(old_release, false));
    // The frame keeps its own copy of the releases. Without this reload it would know neither the
    // new release nor that it is inactive.
    frame_->ReloadProductReleaseCache();
    RunEdit(item->ID, [&](CEditItemDialog& dialog) {
        CClientComboBox& releases = dialog.GetReleaseList();
        // The inactive "0.9" is listed because the item uses it, beside the active "1.0". It comes
        // first although it was added later, so the order is not that of creation.
        ASSERT_EQ(releases.GetCount(), 2);
        EXPECT_EQ(Ansi(releases.GetLBText(0)), "0.9");
        EXPECT_EQ(Ansi(releases.GetLBText(1)), "1.0");
        EXPECT_EQ(Current(releases), "0.9");
        EXPECT_EQ(dialog.GetSelectedRelease()->ID, old_release);
        EXPECT_EQ(Current(dialog.GetTargetReleaseList()), "0.9");
    });
}

// The product list's notice with the item's product still chosen refills
// nothing: the release, target and type stay, and nothing is marked changed
// (Cancel would ask nothing, OK store nothing).
TEST_F(EditItemDialogTest, TheProductNoticedAgainUnchangedKeepsWhatWasChosenForIt) {
    LogInAs(UserA());
    int64_t second = -1;
    ASSERT_EQ(Client().AddProductRelease(Server().p1, CBrixString("2.0"), CBrixString(), &second), 0);
    // Needed before the dialog opens, as the release just added is not yet in the frame's cache.
    frame_->ReloadProductReleaseCache();
    std::unique_ptr<CClientDataItem> item = Fetch(NewItem("On the second release"));
    item->ProductReleaseID = second;
    item->TargetProductReleaseID = second;
    // The last type and the second release are chosen so that a refill falling back to the first
    // entry would show up in the checks below.
    item->ItemTypeID = Server().Catalogue().item_type_ids.back();
    ASSERT_EQ(Client().UpdateItem(*item, false), 0);
    RunEdit(item->ID, [&](CEditItemDialog& dialog) {
        const std::string type = Current(dialog.GetItemTypeList());
        ASSERT_EQ(dialog.GetSelectedItemType()->ID, item->ItemTypeID);
        // Sends the change notice without touching the selection, so the dialog hears of a product
        // that is the same as before.
        dialog.OnCommand(dialog.GetProductList().GetDlgCtrlID(), ui::CBN_SELCHANGE);
        EXPECT_EQ(Current(dialog.GetReleaseList()), "2.0");
        EXPECT_EQ(Current(dialog.GetTargetReleaseList()), "2.0");
        EXPECT_EQ(Current(dialog.GetItemTypeList()), type);
        EXPECT_EQ(dialog.GetSelectedRelease()->ID, second);
        EXPECT_FALSE(dialog.IsModified());
    });
}

TEST_F(EditItemDialogTest, TheItemsOwnProductIsListedAndNoOtherProductIsAnnounced) {
    LogInAs(UserA());
    // The Add dialog would remember P2 and simulate choosing the first
    // product, P1, here made to look as if it had no release.
    frame_->GetClientOptions()->SetAddItemLastValue73(Server().p2);
    // A pointer into the frame's cache, not a copy: writing through it changes what the dialog
    // finds, while the server is told nothing. The old values must be put back at the end of the
    // test.
    CClientDataProductRelease* p1_release = frame_->FindProductRelease(Seed().releases[0]);
    p1_release->ProductID = -7;
    // And P3 looks as if it had lost its schema.
    CClientDataProduct* p3 = frame_->FindProduct(Server().p3);
    p3->WorkflowSchemaID = -1;
    // Cleared before the dialog opens, because a message given while opening is exactly what must
    // not appear.
    frame_->messages.clear();
    RunEdit(Seed().p3_items[0], [&](CEditItemDialog& dialog) {
        // The streamed text is evaluated only when the check fails, and then the list is not
        // empty, so index 0 is valid.
        EXPECT_TRUE(frame_->messages.empty()) << frame_->messages[0].text;
        EXPECT_EQ(Current(dialog.GetProductList()), "P3");
        EXPECT_EQ(dialog.GetSelectedProduct()->ID, Server().p3);
        EXPECT_TRUE(dialog.CanSubmit());
        // Gathers the controls into the dialog's item, so the next line tests the product that
        // would be sent and not just the one displayed.
        EXPECT_TRUE(dialog.GatherItem());
        EXPECT_EQ(dialog.GetItem().ProductID, Server().p3);
    });
    // Undone only after RunEdit has returned, so the dialog sees the altered records for as long
    // as it is open.
    p1_release->ProductID = Server().p1;
    p3->WorkflowSchemaID = Server().Catalogue().schema_id;
}

TEST_F(EditItemDialogTest, CancelAsksAfterATransitionIsChosen) {
    LogInAs(UserA());
    RunEdit(Seed().p1_items[1], [&](CEditItemDialog& dialog) {
        frame_->messages.clear();
        // Index 0 is the blank entry, so 1 is the first transition. A selection made by code sends
        // no notice, as in Win32, so the next line sends it by hand; without it the dialog would
        // not learn of the choice.
        dialog.GetTransitionList().SetCurSel(1);
        dialog.OnCommand(kItemTransitionList, ui::CBN_SELCHANGE);
        // Queued before OnCancel, which asks its question and reads the answer within the call.
        frame_->answers.push_back(ui::IDNO);
        dialog.OnCancel();
        ASSERT_EQ(frame_->messages.size(), 1u);
        EXPECT_EQ(frame_->messages[0].text,
                  "Data has been edited and not saved.\n\nDo you want to close the dialog without saving your "
                  "changes?");
        // The result is -1 for as long as the dialog has not been ended, so answering No has kept
        // it open.
        EXPECT_EQ(dialog.GetResult(), -1);
    });
}

TEST_F(EditItemDialogTest, HeaderAndButtonsFollowTheWidth) {
    LogInAs(UserA());
    RunEdit(Seed().p1_items[0], [&](CEditItemDialog& dialog) {
        for (int32_t width : {900, 1300}) {
            dialog.MoveWindow(10, 10, width, 600);
            ProcessEvents(10);
            // Read again at each width, since MoveWindow sets the outer size and the client area
            // may be smaller.
            const ui::Rect client = dialog.GetClientRect();
            const int32_t content = client.Width() - 24;
            CItemDialogHeaderPanel& header = dialog.GetHeaderPanel();
            EXPECT_EQ(header.GetClientRect().Height(), 150);
            ASSERT_EQ(header.GetGroupCount(), 5);
            for (int32_t g = 0; g < 5; ++g) {
                // The division drops the remainder. With a client width of 884, content is 860 and
                // each group is (860 - 48) / 5 = 162 wide, from 162.4.
                EXPECT_EQ(header.GetGroupAt(g)->GetWidth(), (content - 48) / 5) << width;
            }
            const ui::Rect help = RectIn(dialog, dialog.GetDlgItem(ui::ID_HELP));
            const ui::Rect cancel = RectIn(dialog, dialog.GetDlgItem(ui::IDCANCEL));
            const ui::Rect publish = RectIn(dialog, dialog.GetDlgItem(kItemPublishToPdf));
            const ui::Rect ok = RectIn(dialog, dialog.GetDlgItem(ui::IDOK));
            // The row is anchored at the right by Help, and each button to its left ends 12 before
            // the next one begins. With client.right at 884 Help ends at 860; were it 80 wide, it
            // would begin at 780 and Cancel would end at 768.
            EXPECT_EQ(help.right, client.right - 24);
            EXPECT_EQ(cancel.right, help.left - 12);
            EXPECT_EQ(publish.right, cancel.left - 12);
            EXPECT_EQ(ok.right, publish.left - 12);
            // The resolving user's selector is as large as the assigned one's.
            EXPECT_EQ(dialog.GetResolvingUserFilter().GetWindowRect().Height(),
                      dialog.GetAssignedUserFilter().GetWindowRect().Height());
        }
    });
}

// The description's editor was made while the dialog was still hidden: its
// tool bar must still carry its buttons and stand above the text, not over it.
// Kept as it closes with OK and restored as it opens, the dialog opens at
// the size it closed at.
TEST_F(EditItemDialogTest, ReopensAtTheSizeItClosedAt) {
    LogInAs(UserA());
    const int64_t id = Seed().p1_items[0];
    std::vector<ui::Rect> placements;
    // The first opening sets the reference. The second shows that its placement is restored, and
    // the third that a restored placement is kept unchanged in its turn.
    for (int opening = 0; opening < 3; ++opening) {
        RunEdit(id, [&](CEditItemDialog& dialog) {
            // Noted before OnOK, so the list holds the placements at opening and not those at
            // closing.
            placements.push_back(dialog.GetWindowRect());
            dialog.OnOK();
        });
    }
    // An opening that failed would leave fewer entries, and the lines below index three.
    ASSERT_EQ(placements.size(), 3u);
    EXPECT_EQ(placements[1], placements[0]);
    EXPECT_EQ(placements[2], placements[0]);
}

TEST_F(EditItemDialogTest, TheDescriptionEditorsToolBarStandsAboveItsText) {
    LogInAs(UserA());
    RunEdit(Seed().p1_items[0], [&](CEditItemDialog& dialog) {
        CTextEditor& editor = dialog.GetDescriptionEditor();
        ui::ToolBar* bar = editor.GetToolBar();
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->GetControlCount(), 17);  // 16 buttons and the size box
        // Both rectangles are taken relative to the editor, their common parent window, so that
        // their edges can be compared.
        const ui::Rect bar_rect = RectIn(editor, bar);
        const ui::Rect text_rect = RectIn(editor, &editor.GetEditControl());
        EXPECT_GT(bar_rect.Height(), 0);
        // The bottom edge of a rectangle is exclusive, so equal values mean that the two touch
        // with neither gap nor overlap: a bar from 0 to 26 has the text starting at 26.
        EXPECT_EQ(text_rect.top, bar_rect.bottom);
    });
}

// Publish to PDF from the dialog prints the description as the dialog
// shows it: a bold run, a bulleted line and a picture beside plain words.
TEST_F(EditItemDialogTest, TheReportPrintsTheDescriptionsFormattingAndPicture) {
    LogInAs(UserA());
    // The folder and its files are deleted when this goes out of scope, so the PDF has to be read
    // before the test returns.
    QTemporaryDir folder;
    const std::string picture = folder.filePath("square.png").toStdString();
    CBrixImage square;
    ASSERT_TRUE(square.Create(60, 40));
    ASSERT_TRUE(CBrixImagePNGUtility().EncodeToFile(CBrixString(picture.c_str()), square));
    const std::string pdf = folder.filePath("item.pdf").toStdString();
    RunEdit(NewItem("Report formatted"), [&](CEditItemDialog& dialog) {
        CTextEditControl& text = dialog.GetDescriptionEditor().GetEditControl();
        text.SetText(CBrixString("Plain opening words\r\nBold middle words\r\nListed closing line"));
        const CTextFontDefinitionEntry* bold = text.GetFonts().FindOrAddFont(
            CBrixString("calibri"), -14, true, false, false, false, 0x530000);
        ASSERT_NE(bold, nullptr);
        ASSERT_TRUE(text.SetRunFont(1, 0, 16, bold->id));
        ASSERT_TRUE(text.SetLineBullet(2, 0, 0));
        // The font and the bullet were set directly on the lines, so the entries are rebuilt and
        // laid out before the caret is placed and the picture goes in at it.
        text.RebuildLineEntries();
        text.LayoutDocument();
        text.PlaceCaret(0, 0);
        ASSERT_TRUE(text.InsertPictureFile(CBrixString(picture.c_str())));
        // Publishing asks for a file name, and the reply has to be waiting before the command
        // runs.
        Scripted().QueueSaveFile(QString::fromStdString(pdf));
        dialog.OnCommand(kItemPublishToPdf, ui::BN_CLICKED);
    });
    const std::string read = pdf_readers::ReadText(pdf, 1);
    for (const char* expected : {"Description", "Plain opening words", "Bold middle words", "Listed closing line"}) {
        EXPECT_NE(read.find(expected), std::string::npos) << expected << " in\n" << read;
    }
    // Exactly one: the picture must be neither lost nor printed twice.
    EXPECT_EQ(pdf_readers::ReadImages(pdf).size(), 1u);
}

TEST_F(EditItemDialogTest, ALinkedItemOpensNestedWithItsLinksReadOnly) {
    LogInAs(UserA());
    // The handler is set through a free function and outlasts this test unless it is cleared,
    // which the end of the test does.
    SetLinkedItemEditor([](CMainFrame* frame, ui::Window*, CClientDataItem* item) {
        return item != nullptr && RunEditItemDialog(frame, *item, false);
    });
    const std::unique_ptr<CClientDataItem> linked = Fetch(Seed().p2_items[0]);
    bool nested_seen = false;
    RunEdit(Seed().p1_items[0], [&](CEditItemDialog& outer) {
        EXPECT_FALSE(outer.GetLinkEditor().IsReadOnly());
        // Succeeds only if the seeded P1 item is linked to this P2 item; OnEditItem below works on
        // the selected entry.
        ASSERT_TRUE(outer.GetLinkEditor().GetDisplay().SelectEntryWithId(linked->ID));
        // The nested dialog, once it holds the focus.
        QTimer poll;
        // OnEditItem does not return until the nested dialog closes, so the checks must run from a
        // timer inside its event loop.
        poll.setInterval(5);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            CEditItemDialog* nested = FindOpenDialog<CEditItemDialog>();
            // The search may find nothing, the outer dialog, or a nested one whose loop has not
            // started. Such a tick does nothing and the next comes 5 ms later.
            if (nested == nullptr || nested == &outer || !nested->IsModalRunning()) return;
            // Stopped before ProcessEvents below, which would otherwise deliver further ticks and
            // enter this code a second time.
            poll.stop();
            nested_seen = true;
            ProcessEvents(20);
            EXPECT_EQ(Ansi(nested->GetSummaryField().GetText()), Ansi(linked->Summary));
            EXPECT_TRUE(nested->GetLinkEditor().IsReadOnly());
            // Ends the nested loop, which lets OnEditItem return to the outer lambda.
            nested->EndDialog(ui::IDCANCEL);
        });
        poll.start();
        outer.GetLinkEditor().OnEditItem();
        // Covers the case where no nested dialog was found and the timer is still running; its
        // callback refers to locals of this lambda.
        poll.stop();
        EXPECT_EQ(outer.GetResult(), -1) << "the outer dialog stays open";
    });
    SetLinkedItemEditor(nullptr);
    // The checks on the nested dialog sit in a callback. Had it never got that far, they would be
    // skipped without a failure, so the flag is tested here.
    EXPECT_TRUE(nested_seen);
}

TEST_F(EditItemDialogTest, SavesFieldsTransitionAssigneeAndDropsRemovedAttachments) {
    LogInAs(UserA());
    // An item with a file and a picture in its description.
    const int64_t id = NewItem("To be edited");
    const int64_t file = Upload(id, "log.txt", "the log");
    const int64_t picture = UploadPicture(id);
    std::unique_ptr<CClientDataItem> before = Fetch(id);
    before->Description = CBrixString("Before the edit");
    // The picture's attachment ID opens the entry: ID 57 gives "57_1_0". This ties the uploaded
    // picture to the description.
    before->DescriptionIL = CBrixString((std::to_string(picture) + "_1_0").c_str());
    ASSERT_EQ(Client().UpdateItem(*before, false), 0);
    // Read again after the update, so that before holds what the server stored, including the step
    // compared at the end.
    before = Fetch(id);

    int64_t transition = -1;
    ASSERT_EQ(RunEdit(id,
                      [&](CEditItemDialog& dialog) {
                          ASSERT_EQ(dialog.GetUpdateContext().known_attachment_ids.count(picture), 1u);
                          dialog.GetSummaryField().SetText(CBrixString("Edited summary"));
                          dialog.GetHoursField().SetValue(7);
                          // Searching from -1 starts at the top of the list. The entry "Interface"
                          // is the seeded category that the stored item is checked against.
                          dialog.GetCategoryList().SetCurSel(
                              dialog.GetCategoryList().FindStringExact(-1, CBrixString("Interface")));
                          dialog.OnCommand(kItemCategoryList, ui::CBN_SELCHANGE);
                          ASSERT_FALSE(dialog.GetTransitions().empty());
                          transition = dialog.GetTransitions().front()->ID;
                          // Index 1 matches the front of GetTransitions, because the blank entry
                          // takes index 0 of the list.
                          dialog.GetTransitionList().SetCurSel(1);
                          dialog.OnCommand(kItemTransitionList, ui::CBN_SELCHANGE);
                          dialog.GetAssignedUserFilter().SetSelectedUser(UserB().id);
                          dialog.GetAssignedUserFilter().OnSelectionChanged(UserB().id);
                          ASSERT_TRUE(dialog.GetAttachments().GetDisplay().SelectEntryWithId(file));
                          // Removing an attachment asks first; the Yes has to be queued before the
                          // call.
                          frame_->answers.push_back(ui::IDYES);
                          dialog.RemoveSelectedAttachments();
                          // Removing the one file empties the list although the picture is still
                          // attached: a picture belonging to the description is not listed here.
                          EXPECT_TRUE(dialog.GetAttachments().GetAttachments().empty());
                          // The user deletes the picture, which changes the text.
                          dialog.GetDescriptionEditor().GetEditControl().RemoveAllPictures();
                          // The pictures were removed by code and not by typing, so the editor is
                          // marked as changed by hand.
                          dialog.GetDescriptionEditor().SetChanged(true);
                          dialog.UpdateOKButton();
                          frame_->messages.clear();
                          dialog.OnOK();
                          // Any message given by OK is reported with its own text, which tells
                          // more than the wrong result alone.
                          for (const std::string& text : MessageTexts()) ADD_FAILURE() << text;
                      }),
              ui::IDOK);

    const std::unique_ptr<CClientDataItem> after = Fetch(id);
    EXPECT_EQ(Ansi(after->Summary), "Edited summary");
    EXPECT_DOUBLE_EQ(after->EstimatedHours, 7);
    EXPECT_EQ(after->ItemCategoryID, Seed().category);
    EXPECT_EQ(after->AssignedUserID, UserB().id);
    EXPECT_NE(after->StepID, before->StepID);
    // With the picture gone from the text, its entry must go too, or the description would still
    // refer to a removed attachment.
    EXPECT_TRUE(after->DescriptionIL.IsEmpty()) << Ansi(after->DescriptionIL);
    // Neither removed attachment is left.
    EXPECT_TRUE(Attachments(id).empty());
    // The history holds the edit and the transition.
    CBrixList edits;
    ASSERT_EQ(Client().GetItemEditHistory(id, edits), 0);
    EXPECT_FALSE(Take<CClientDataItemEditHistory>(edits).empty());
    CBrixList steps;
    ASSERT_EQ(Client().GetItemWorkflowHistory(id, steps), 0);
    bool transitioned = false;
    for (const auto& record : Take<CClientDataWorkflowHistory>(steps)) {
        // The whole history is searched for the transition chosen in the dialog, so other records
        // in it do no harm.
        transitioned = transitioned || record->TransitionID == transition;
    }
    EXPECT_TRUE(transitioned);
    // B heard of the assignment.
    std::unique_ptr<CClientInterface> b = Server().LogOn(UserB());
    ASSERT_TRUE(b);
    CBrixOptimizedMap messages;
    // Read through B's own session, since the frame's client is logged in as A.
    ASSERT_EQ(b->GetMessages(UserB().id, messages), 0);
    bool told = false;
    for (void* value = messages.GetFirst(); value != nullptr; value = messages.GetNext()) {
        std::unique_ptr<CClientDataMessage> message(static_cast<CClientDataMessage*>(value));
        // No early exit on a match: as in TransitionOnce, the loop also frees the records, and the
        // map is then emptied of the stale pointers.
        told = told || message->ItemID == id;
    }
    messages.ResetCursor();
    messages.RemoveAll();
    EXPECT_TRUE(told);
}

}  // namespace

// The connection ends while the user types: the dialog closes as Cancel,
// and the next Edit Item of the item offers what was typed.
TEST_F(EditItemDialogTest, TextTypedWhenTheConnectionEndsIsOfferedWhenTheItemIsEditedAgain) {
    LogInAs(UserA());
    const int64_t id = NewItem("Drafted");
    const std::unique_ptr<CClientDataItem> before = Fetch(id);
    std::string typed_summary;
    // Declared outside the lambda, so the second session is still held after the dialog has
    // closed.
    std::unique_ptr<CClientInterface> elsewhere;
    EXPECT_EQ(RunEdit(id,
                      [&](CEditItemDialog& dialog) {
                          TypeSummary(dialog, " (typed)");
                          TypeDescription(dialog, "Typed before the end. ");
                          typed_summary = Ansi(dialog.GetSummaryField().GetText());
                          // The user logs in elsewhere: the server ends this session.
                          elsewhere = Server().LogOn(UserA());
                          // The lambda does not close the dialog; it waits for the result to leave
                          // -1 by itself when the session ends.
                          EXPECT_TRUE(WaitUntil([&] { return dialog.GetResult() != -1; }, 30000));
                      }),
              ui::IDCANCEL);
    // If typing had changed nothing, the later comparisons with typed_summary would hold even
    // without a restored draft.
    ASSERT_NE(typed_summary, Ansi(before->Summary));

    LogInAs(UserA());
    EXPECT_EQ(Ansi(Fetch(id)->Summary), Ansi(before->Summary)) << "nothing was saved";
    // Another item's dialog offers nothing.
    EXPECT_EQ(RunEdit(NewItem("Not drafted"), [](CEditItemDialog&) {}), ui::IDCANCEL);
    EXPECT_TRUE(MessageTexts().empty());
    // The offer is made while the dialog opens, before the lambda runs, so the answer is queued
    // ahead of RunEdit.
    frame_->answers.push_back(ui::IDYES);
    EXPECT_EQ(RunEdit(id,
                      [&](CEditItemDialog& dialog) {
                          ASSERT_EQ(MessageTexts().size(), 1u);
                          EXPECT_NE(MessageTexts()[0].find("Do you want to restore it?"), std::string::npos);
                          EXPECT_EQ(Ansi(dialog.GetSummaryField().GetText()), typed_summary);
                          EXPECT_NE(Ansi(dialog.GetDescriptionEditor().GetText()).find("Typed before the end."),
                                    std::string::npos);
                          // Saving uses up the draft: the last opening below must offer nothing.
                          dialog.OnOK();
                      }),
              ui::IDOK);
    const std::unique_ptr<CClientDataItem> saved = Fetch(id);
    EXPECT_EQ(Ansi(saved->Summary), typed_summary);
    EXPECT_NE(Ansi(saved->Description).find("Typed before the end."), std::string::npos);
    // Offered once.
    frame_->messages.clear();
    // An empty lambda leaves the dialog to be closed by RunEdit, which gives IDCANCEL. No answer
    // is queued, as no question is expected.
    EXPECT_EQ(RunEdit(id, [](CEditItemDialog&) {}), ui::IDCANCEL);
    EXPECT_TRUE(MessageTexts().empty());
}

// Two users open Edit Item on one item and save one after the other. The
// item was made by Add Item, by the console (plain text, no formatting) or
// saved once through Edit Item, and its texts are stored in each one's own
// form: a description that only showed in an editor is no change.
class TwoEditorsTest : public EditItemDialogTest {
protected:
    // The values appear as 0, 1 and 2 in the trace of a failing run.
    enum class MadeBy { kAddItem, kConsole, kEditItem };

    // One user's change in an open dialog, and whether the stored item
    // holds it.
    struct Change {
        std::string name;
        // Makes the change and leaves pressing OK to the caller, so that one Change can serve
        // either side.
        std::function<void(CEditItemDialog&)> make;
        // Takes the item before as well, because some changes, such as another priority, are known
        // only by differing from it.
        std::function<bool(const CClientDataItem& before, const CClientDataItem& after)> stored;
    };

    int64_t MakeItem(MadeBy made_by) {
        // Static, so that the summaries stay distinct across all items made in one run: "Shared
        // item 1", "Shared item 2" and so on.
        static int made = 0;
        const std::string summary = "Shared item " + std::to_string(++made);
        if (made_by == MadeBy::kAddItem) {
            EXPECT_EQ(RunAdd([&](CAddItemDialog& dialog) { TypeAndAdd(dialog, summary); }), ui::IDOK);
            return added_.ID;
        }
        // As KVCommandLine adds one.
        CClientDataItem item;
        item.ProductID = Server().p1;
        item.ProductReleaseID = Seed().releases[0];
        item.ItemTypeID = Server().Catalogue().item_type_ids[0];
        item.ItemPriorityID = Server().Catalogue().priority_id;
        item.Summary = CBrixString(summary.c_str());
        item.Description = CBrixString("Made on the console\nwith a second line");
        // Fills in the new item's ID, which the code below relies on.
        EXPECT_EQ(Client().AddItem(item), 0);
        // Such an item starts as a console one and is then saved once through the dialog, so its
        // description has been through the editor before the two users meet.
        if (made_by == MadeBy::kEditItem) {
            EXPECT_EQ(RunEdit(item.ID, [&](CEditItemDialog& dialog) {
                          TypeDescription(dialog, "Edited once. ");
                          dialog.OnOK();
                      }),
                      ui::IDOK);
        }
        return item.ID;
    }

    // Another user's Edit Item on the item, opened while this user's is
    // open: act changes and ends it; its result.
    int32_t RunTheirEdit(int64_t id, const std::function<void(CEditItemDialog&)>& act) {
        // Runs on the same frame as the outer dialog, so both share one session and one list of
        // messages; the other user is played by a second dialog, not a second login.
        CEditItemDialog theirs(frame_.get());
        theirs.SetItem(*Fetch(id));
        bool acted = false;
        QTimer poll;
        poll.setInterval(5);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            // Ticks before the modal loop has started are ignored, and acted keeps the action from
            // running twice.
            if (acted || !theirs.IsModalRunning()) return;
            acted = true;
            poll.stop();
            Act<CEditItemDialog>(theirs, act);
        });
        poll.start();
        // Blocks until their dialog ends; the action runs from the timer in the meantime.
        const auto result = static_cast<int32_t>(theirs.DoModal());
        poll.stop();
        EXPECT_TRUE(acted) << "their dialog did not open";
        return result;
    }

    Change OtherPriority() {
        return {"priority",
                [](CEditItemDialog& dialog) {
                    CClientComboBox& list = dialog.GetPriorityList();
                    ASSERT_GE(list.GetCount(), 2) << "the seeded data has one priority only";
                    // Always lands on another entry: from 0 it goes to 1, from any other index to
                    // 0. That is why two priorities are enough.
                    list.SetCurSel(list.GetCurSel() == 0 ? 1 : 0);
                    dialog.OnCommand(list.GetDlgCtrlID(), ui::CBN_SELCHANGE);
                },
                [](const CClientDataItem& before, const CClientDataItem& after) {
                    return after.ItemPriorityID != before.ItemPriorityID;
                }};
    }
    Change Category() {
        return {"category",
                [](CEditItemDialog& dialog) { Choose(dialog, dialog.GetCategoryList(), "Interface"); },
                [](const CClientDataItem&, const CClientDataItem& after) {
                    return after.ItemCategoryID == Seed().category;
                }};
    }
    Change Describe(const std::string& words) {
        // The words are copied into both lambdas, since the Change is kept in a table after the
        // argument is gone. The stored text is searched and not compared whole, as the words are
        // typed into an existing description.
        return {"description \"" + words + "\"",
                [this, words](CEditItemDialog& dialog) { TypeDescription(dialog, words); },
                [words](const CClientDataItem&, const CClientDataItem& after) {
                    return std::string(CBrixString(after.Description).GetAnsi()).find(words) !=
                           std::string::npos;
                }};
    }
};

TEST_F(TwoEditorsTest, DifferentFieldsAreBothStoredAndOneTextChangedTwiceIsAConflict) {
    LogInAs(UserA());
    struct Row {
        Change theirs;
        Change mine;
        bool merged;
    };
    // The four rows run for each of the three ways of making an item, twelve runs, each on a new
    // item. Only the last row has both users change the same field.
    const std::vector<Row> rows = {
        {OtherPriority(), Category(), true},
        {OtherPriority(), Describe("Mine. "), true},
        {Describe("Theirs. "), OtherPriority(), true},
        {Describe("Theirs. "), Describe("Mine. "), false},
    };
    for (MadeBy made_by : {MadeBy::kAddItem, MadeBy::kConsole, MadeBy::kEditItem}) {
        for (const Row& row : rows) {
            SCOPED_TRACE("made by " + std::to_string(static_cast<int>(made_by)) + ", theirs " +
                         row.theirs.name + ", mine " + row.mine.name);
            const int64_t id = MakeItem(made_by);
            ASSERT_NE(id, -1);
            const std::unique_ptr<CClientDataItem> before = Fetch(id);
            int32_t theirs = -1;
            bool mine_saved = false;
            RunEdit(id, [&](CEditItemDialog& dialog) {
                // Someone else's dialog, opened on the same item and saved
                // first.
                theirs = RunTheirEdit(id, [&](CEditItemDialog& other) {
                    row.theirs.make(other);
                    other.OnOK();
                });
                row.mine.make(dialog);
                // Drops whatever their save reported, so that the checks after RunEdit see only
                // what my OK said.
                frame_->messages.clear();
                dialog.OnOK();
                // Noted inside the lambda, while the result is still that of OK: after a refused
                // save the dialog has not ended with IDOK.
                mine_saved = dialog.GetResult() == ui::IDOK;
            });
            EXPECT_EQ(theirs, ui::IDOK);
            EXPECT_EQ(mine_saved, row.merged);
            const std::unique_ptr<CClientDataItem> after = Fetch(id);
            // Holds for all rows: a conflict may refuse my save, but it must not undo theirs.
            EXPECT_TRUE(row.theirs.stored(*before, *after)) << "their change is lost";
            if (row.merged) {
                EXPECT_TRUE(row.mine.stored(*before, *after)) << "my change is lost";
                EXPECT_TRUE(MessageTexts().empty());
            } else {
                // Compares the whole list, so a second message would fail as well as a different
                // text.
                EXPECT_EQ(MessageTexts(),
                          (std::vector<std::string>{"The item data has been modified by someone else since you "
                                                    "began editing it, and your changes cannot be saved."}));
            }
        }
    }
}
