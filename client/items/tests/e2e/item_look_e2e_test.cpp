// A look is not a change: each of the client's item dialogs, opened on a
// fully filled item of the seeded server and left with OK, stores, records
// and tells nothing; the smallest real change through the same dialog is
// stored, recorded once and told once (a comment's own edit is stored in
// the comment alone, the item and its watchers left be). What the server
// holds is read back after each: the record and its modification time, the
// edit and workflow history, the comment, and the inbox of a user who
// watches the item for any change. The inbox fills behind the server's
// notice timer, so each case ends with a change of its own: once that one's
// inbox entry has come, an entry the dialog caused would have come before
// it. The whole database is compared too: after the look it holds no
// difference at all, after the change only the changed columns, the
// modification time, one history row and the watcher's notice.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/collaboration/edit_comment_dialog.h"
#include "client/items/assign_product_dialog.h"
#include "client/items/assign_target_release_dialog.h"
#include "client/items/assign_user_to_items_dialog.h"
#include "client/items/change_item_type_dialog.h"
#include "client/items/item_batch_commands.h"
#include "client/items/manage_items_panel.h"
#include "client/items/set_due_date_dialog.h"
#include "client/items/transition_items_dialog.h"
#include "client/resources/comment_resource_ids.h"
#include "client/resources/main_frame_resource_ids.h"
#include "client/shell/main_display.h"
#include "client_protocol/client_activity_records.h"
#include "client_protocol/client_planning_records.h"
#include "foundation/text/owned_records.h"
#include "foundation/time/local_calendar.h"
#include "item_dialog_fixture.h"
#include "testing/database_dump.h"

namespace item_look_e2e_test {

// Where a change is recorded: the item's edit history, its workflow
// history, or nowhere but in its comment (a comment's own edit, which
// leaves the item and its watchers alone).
enum class Recorded { kEdit, kStep, kCommentOnly };

constexpr int64_t kHour = 36'000'000'000;
constexpr int64_t kDay = 24 * kHour;
// A watch that hears of every change of its item.
constexpr int32_t kWatchAnyChange = 0;

// What the server holds of an item and around it.
struct Stored {
    CClientDataItem item;
    int32_t edits = 0;
    int32_t steps = 0;
    int32_t inbox = 0;
    std::vector<std::string> comments;  // text and formatting of each
};

class ItemLookE2E : public ItemDialogTest {
protected:
    void SetUp() override {
        ItemDialogTest::SetUp();
        CMainDisplay::RegisterPanelCreator(
            kCommandCreateAndViewItems,
            [](CMainFrame* frame, int32_t, int32_t) -> std::unique_ptr<CTaskPanelContent> {
                auto panel = std::make_unique<CManageItemsPanel>();
                panel->SetMainFrame(frame);
                return panel;
            });
        LogInAs(UserA());
        watcher_ = Server().LogOn(UserB());
        ASSERT_NE(watcher_, nullptr);
    }

    // A P1 item as the console leaves one: a summary in lower case, texts
    // without formatting strings, a description of two lines, a due date at 10:30, hours, category,
    // target release and sprint, both users, a comment of A without formatting; B watches it.
    int64_t FilledItem(const std::string& summary) {
        const int64_t id = NewItem(summary);
        std::unique_ptr<CClientDataItem> item = Fetch(id);
        item->Summary = CBrixString(("console's " + Ansi(item->Summary)).c_str());
        // Line breaks as the console stores them, and a blank after the
        // last line.
        item->Description = CBrixString("what happened,\r\nin full \r\n");
        item->StepsToReproduce = CBrixString("open it and look");
        item->Resolution = CBrixString("not yet");
        item->ItemCategoryID = Seed().category;
        item->TargetProductReleaseID = Seed().releases[0];
        item->AssignedUserID = UserB().id;
        item->ResolutionUserID = UserA().id;
        item->DueDate = StartOfDay(item->RecordCreationTimestamp) + 10 * kHour + 18'000'000'000;
        item->EstimatedHours = 2.5;
        EXPECT_EQ(Client().UpdateItem(*item, false), 0);
        CClientDataSprintItemDefinition in_sprint;
        in_sprint.SprintDefID = Seed().sprint;
        in_sprint.ItemID = id;
        EXPECT_TRUE(Client().AddItemToSprint(in_sprint));
        CClientDataComment comment;
        comment.ItemID = id;
        comment.Text = CBrixString("a comment without formatting");
        EXPECT_EQ(Client().AddItemComment(comment), 0);

        EXPECT_EQ(WatchItem(*watcher_, *Fetch(id), UserB().id, kWatchAnyChange), 0);
        return id;
    }

    // Every row the server holds; a failed dump is recorded and yields an
    // empty one.
    static DatabaseDump DumpDatabase() {
        DatabaseDump dump = DumpServerDatabase(Server().Session().Server().DatabaseFolder());
        EXPECT_TRUE(dump.ok) << dump.error;
        return dump;
    }

    int32_t InboxCount() {
        COwnedRecords<CClientDataMessage, CBrixOptimizedMap> messages;
        const int32_t status = watcher_->GetMessages(UserB().id, messages.map());
        EXPECT_TRUE(status == 0 || status == 1) << status << " (1: an empty inbox)";
        return messages.GetCount();
    }

    void Read(int64_t id, Stored* out) {
        Stored& stored = *out;
        stored.comments.clear();
        EXPECT_EQ(Client().GetItem(id, stored.item), 0);
        COwnedRecords<CClientDataItemEditHistory> edits;
        Client().GetItemEditHistory(id, edits.list());
        stored.edits = edits.GetCount();
        COwnedRecords<CClientDataWorkflowHistory> steps;
        Client().GetItemWorkflowHistory(id, steps.list());
        stored.steps = steps.GetCount();
        stored.inbox = InboxCount();
        COwnedRecords<CClientDataComment, CBrixOptimizedMap> comments;
        EXPECT_EQ(Client().GetItemComments(id, -1, comments.map(), 0), 0);
        comments.ForEach([&](CClientDataComment& c) {
            stored.comments.push_back(Ansi(c.Text) + "|" + Ansi(c.TextTL));
        });
    }

    // A change of another session's own, told to B: the inbox holds one
    // entry more once the server told of it.
    void ChangeAsMarker(int64_t id, int32_t inbox_before) {
        std::unique_ptr<CClientDataItem> item = Fetch(id);
        // Each marker's own text: a summary set again would be no change.
        item->Summary = CBrixString(
            ("marker " + std::to_string(++markers_) + " of " + std::to_string(id)).c_str());
        ASSERT_EQ(Client().UpdateItem(*item, true), 0);
        EXPECT_TRUE(WaitUntil([&] { return InboxCount() > inbox_before; }, 20000));
    }

    // The Manage Items panel listing the item, which alone is selected.
    CManageItemsPanel& PanelWith(int64_t id) {
        auto* panel = dynamic_cast<CManageItemsPanel*>(frame_->GetMainDisplay().GetCurrentPanel());
        if (panel == nullptr) {
            frame_->MoveWindow(ui::Rect{0, 0, 1800, 800});
            EXPECT_TRUE(frame_->GetMainDisplay().ShowPanel(kCommandCreateAndViewItems, 0));
            ProcessEvents(20);
            panel = dynamic_cast<CManageItemsPanel*>(frame_->GetMainDisplay().GetCurrentPanel());
        }
        EXPECT_NE(panel, nullptr);
        panel->OnApplyFilter();
        CManageItemsDisplay& grid = panel->GetGrid();
        grid.DeselectAll();
        CManageItemsDisplayEntry* entry = grid.FindEntryByItemId(id);
        EXPECT_NE(entry, nullptr);
        if (entry != nullptr)
            grid.ToggleEntrySelection(entry);
        return *panel;
    }

    // Every shown value of the Edit Item dialog chosen again as a user
    // would: each list's entry, the due date's day (at another hour, as the
    // calendar gives it), both users and the blank transition.
    void ChooseEveryShownValueAgain(CEditItemDialog& dialog) {
        for (CClientComboBox* list :
             {&dialog.GetProductList(), &dialog.GetReleaseList(), &dialog.GetTargetReleaseList(),
              &dialog.GetItemTypeList(), &dialog.GetPriorityList(), &dialog.GetCategoryList(),
              &dialog.GetTransitionList()}) {
            list->SetCurSel(list->GetCurSel());
            dialog.OnCommand(list->GetDlgCtrlID(), ui::CBN_SELCHANGE);
        }
        CAddItemDateSelection& due = dialog.GetDueDateField();
        due.SetTime(StartOfDay(due.GetTime()) + 12 * kHour);
        due.OnTimeSelected();
        for (CEditItemUserFilterControlBase* users :
             std::initializer_list<CEditItemUserFilterControlBase*>{
                 &dialog.GetAssignedUserFilter(), &dialog.GetResolvingUserFilter()}) {
            users->SetSelectedUser(users->GetSelectedUser());
            users->OnSelectionChanged(users->GetSelectedUser());
        }
    }

    // Keys typed at the end of the description's first line, as a user
    // types them.
    void TypeInDescription(CEditItemDialog& dialog, const std::function<void()>& keys) {
        CAddItemTextEditor& description = dialog.GetDescriptionEditor();
        dialog.GetTabs().SelectTab(dialog.GetTabs().FindTabIdByWindow(&description));
        ASSERT_TRUE(WaitForActive(&dialog));
        description.GetEditControl().SetFocus();
        Key(Qt::Key_Home, Qt::ControlModifier);
        Key(Qt::Key_End);
        keys();
        ProcessEvents(5);
    }

    // Edit Comment opened on A's comment, the text typed at its end, and
    // left with OK; nothing typed leaves the comment unchanged.
    void EditComment(CEditItemDialog& dialog, const char* typed = "") {
        CEditItemCommentEditor& comments = dialog.GetCommentsView();
        dialog.GetTabs().SelectTab(dialog.GetTabs().FindTabIdByWindow(&comments));
        ASSERT_EQ(comments.GetEntryCount(), 1);
        comments.GetEntry(0)->SetSelected(true);
        WhileOpen<CEditCommentDialog>(
            [&] { comments.OnCommand(kCommandEditComment, 0); },
            [&](CEditCommentDialog& edit) {
                ASSERT_TRUE(WaitForActive(&edit));
                if (*typed != '\0') {
                    ASSERT_TRUE(WaitUntil(
                        [&] { return edit.GetTextEditor().GetEditControl().HasFocus(); }));
                    Key(Qt::Key_End);
                    Type(typed);
                }
                edit.OnCommand(ui::IDOK, 0);
            });
        EXPECT_EQ(comments.IsModified(), *typed != '\0');
    }

    // A field dialog whose OK the opening keeps grey: pressed, it ends
    // nothing; then Cancel.
    template <class D>
    static void PressGreyOk(D& dialog) {
        EXPECT_FALSE(dialog.GetDlgItem(ui::IDOK)->IsWindowEnabled())
            << "OK on what the dialog showed";
        dialog.OnCommand(ui::IDOK, ui::BN_CLICKED);
        EXPECT_TRUE(dialog.IsModalRunning()) << "a grey OK ended the dialog";
        if (dialog.IsModalRunning())
            dialog.EndDialog(ui::IDCANCEL);
    }

    // The list's entry carrying the id chosen as a user would; false when
    // the list holds none.
    static bool Choose(CItemFieldDialog& dialog, ui::ComboBox& list, int64_t id) {
        for (int32_t i = 0; i < list.GetCount(); ++i) {
            if (list.GetItemData(i) == id) {
                list.SetCurSel(i);
                dialog.OnCommand(list.GetDlgCtrlID(), ui::CBN_SELCHANGE);
                return true;
            }
        }
        return false;
    }

    // Runs the batch command on the item alone and acts on its dialog D.
    template <class D>
    void InBatchDialog(int64_t id, void (*run)(CManageItemsPanel&),
                       const std::function<void(D&)>& act) {
        CManageItemsPanel& panel = PanelWith(id);
        WhileOpen<D>([&] { run(panel); }, act);
    }

    std::unique_ptr<CClientInterface> watcher_;
    int32_t markers_ = 0;
};

TEST_F(ItemLookE2E, OkOnWhatTheDialogOnlyShowedStoresNothingAndTheSmallestChangeIsStoredOnce) {
    const SeededCatalogue& catalogue = Server().Catalogue();
    // A second release of P1 to move a target release to.
    int64_t other_release = -1;
    ASSERT_EQ(
        Client().AddProductRelease(Server().p1, CBrixString("1.1"), CBrixString(), &other_release),
        0);
    ASSERT_TRUE(frame_->ReloadProductReleaseCache());
    const int64_t other_type = catalogue.item_type_ids[1];
    const auto* transition = catalogue.FirstTransitionFrom(catalogue.entry_step_id);
    ASSERT_NE(transition, nullptr);

    const auto edit_item = [&](const std::function<void(CEditItemDialog&)>& look) {
        return [this, look](int64_t id) {
            const int32_t result = RunEdit(id, [&](CEditItemDialog& dialog) {
                look(dialog);
                dialog.OnOK();
            });
            EXPECT_EQ(result, ui::IDOK);
        };
    };
    // How the change shows in what the server holds; where it is recorded;
    // the database columns it changes besides the item's modification time
    // and the history and notice rows ("Table.Column", once a row).
    struct Change {
        std::function<void(int64_t)> make;
        std::function<void(const Stored& before, const Stored& after)> expect;
        Recorded recorded = Recorded::kEdit;
        std::vector<std::string> touched;
    };
    // A reference moved from one record of the table to another: both
    // records count their items anew.
    const auto moved = [](const std::string& table) {
        return std::vector<std::string>(2, table + ".NumberItemReferences");
    };
    const auto with = [](std::vector<std::string> a, const std::vector<std::string>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const std::vector<std::string> type_changed =
        with(with({"KorvaneItem.ItemTypeID"}, moved("KorvaneItemType")),
             moved("KorvaneWorkflowSchemaDef"));
    const struct {
        const char* name;
        std::function<void(int64_t)> open_and_ok;
        Change change;
    } cases[] = {
        {"Edit Item at once",
         edit_item([](CEditItemDialog&) {}),
         {edit_item([](CEditItemDialog& dialog) {
              // The summary's last letter erased with the keys.
              CEditField& summary = dialog.GetSummaryField();
              summary.SetFocus();
              Key(Qt::Key_End, Qt::NoModifier, &summary);
              Key(Qt::Key_Backspace, Qt::NoModifier, &summary);
              ProcessEvents(5);
          }),
          [](const Stored& before, const Stored& after) {
              // A typed summary starts with a capital.
              std::string summary = Ansi(before.item.Summary);
              summary[0] = static_cast<char>(std::toupper(summary[0]));
              EXPECT_EQ(Ansi(after.item.Summary), summary.substr(0, summary.size() - 1));
          },
          Recorded::kEdit,
          {"KorvaneItem.Summary"}}},
        {"Edit Item after visiting every tab",
         edit_item([](CEditItemDialog& dialog) {
             for (int32_t tab = 0; tab < dialog.GetTabs().GetTabCount(); ++tab) {
                 dialog.GetTabs().SelectTab(tab);
                 ProcessEvents(5);
             }
         }),
         {edit_item([](CEditItemDialog& dialog) {
              // The due date a day on, as the calendar gives it.
              CAddItemDateSelection& due = dialog.GetDueDateField();
              due.SetTime(due.GetTime() + kDay);
              due.OnTimeSelected();
          }),
          [](const Stored& before, const Stored& after) {
              EXPECT_EQ(StartOfDay(after.item.DueDate), StartOfDay(before.item.DueDate) + kDay);
          },
          Recorded::kEdit,
          {"KorvaneItem.DueDate"}}},
        {"Edit Item after choosing every shown value again",
         edit_item([this](CEditItemDialog& dialog) { ChooseEveryShownValueAgain(dialog); }),
         {edit_item([](CEditItemDialog& dialog) {
              // The next priority of the list.
              CClientComboBox& list = dialog.GetPriorityList();
              ASSERT_GT(list.GetCount(), 1);
              list.SetCurSel((list.GetCurSel() + 1) % list.GetCount());
              dialog.OnCommand(list.GetDlgCtrlID(), ui::CBN_SELCHANGE);
          }),
          [](const Stored& before, const Stored& after) {
              EXPECT_NE(after.item.ItemPriorityID, before.item.ItemPriorityID);
          },
          Recorded::kEdit, with({"KorvaneItem.ItemPriorityID"}, moved("KorvaneItemPriority"))}},
        {"Edit Item after an unchanged Edit Comment",
         edit_item([this](CEditItemDialog& dialog) { EditComment(dialog); }),
         {edit_item([this](CEditItemDialog& dialog) { EditComment(dialog, "x"); }),
          [](const Stored& before, const Stored& after) {
              ASSERT_EQ(after.comments.size(), 1u);
              EXPECT_NE(after.comments, before.comments);
              EXPECT_EQ(after.comments[0].rfind("a comment without formattingx|", 0), 0u)
                  << after.comments[0];
          },
          Recorded::kCommentOnly,
          {"KorvaneComment.RecordLastModTimestamp", "KorvaneComment.Text",
           "KorvaneComment.TextTL"}}},
        {"Edit Item after a letter typed and erased in the description",
         edit_item([this](CEditItemDialog& dialog) {
             TypeInDescription(dialog, [] {
                 Type("x");
                 Key(Qt::Key_Backspace);
             });
         }),
         {edit_item(
              [this](CEditItemDialog& dialog) { TypeInDescription(dialog, [] { Type("x"); }); }),
          [](const Stored& before, const Stored& after) {
              EXPECT_NE(Ansi(after.item.Description), Ansi(before.item.Description));
              EXPECT_NE(Ansi(after.item.Description).find('x'), std::string::npos);
          },
          Recorded::kEdit,
          {"KorvaneItem.Description", "KorvaneItem.DescriptionTL"}}},
        {"Assign User to Items on the item's own assignee",
         [this](int64_t id) {
             CManageItemsPanel& panel = PanelWith(id);
             WhileOpen<CAssignUserToItemsDialog>(
                 [&] { RunAssignUser(panel); },
                 [&](CAssignUserToItemsDialog& dialog) {
                     EXPECT_EQ(dialog.GetUserSelector().GetSelectedUser(), UserB().id);
                     dialog.ChooseUser(UserB().id);
                     dialog.OnOK();
                 });
             EXPECT_TRUE(panel.IsFilterApplied());
         },
         {[this](int64_t id) {
              InBatchDialog<CAssignUserToItemsDialog>(id, RunAssignUser,
                                                      [](CAssignUserToItemsDialog& dialog) {
                                                          dialog.ChooseUser(UserA().id);
                                                          dialog.OnOK();
                                                      });
          },
          [](const Stored&, const Stored& after) {
              EXPECT_EQ(after.item.AssignedUserID, UserA().id);
          },
          Recorded::kEdit,
          // The new assignee is told as well.
          {"KorvaneItem.AssignedUserID", "+KorvaneMessage"}}},
        {"Assign Product as it opens",
         [this](int64_t id) {
             InBatchDialog<CAssignProductDialog>(
                 id, RunAssignProduct, [](CAssignProductDialog& dialog) { PressGreyOk(dialog); });
         },
         {[this](int64_t id) {
              InBatchDialog<CAssignProductDialog>(
                  id, RunAssignProduct, [&](CAssignProductDialog& dialog) {
                      const int64_t type = Server().Catalogue().item_type_ids[1];
                      ASSERT_TRUE(Choose(dialog, dialog.GetItemTypes(), type));
                      dialog.OnCommand(ui::IDOK, ui::BN_CLICKED);
                  });
          },
          [&](const Stored& before, const Stored& after) {
              EXPECT_EQ(after.item.ItemTypeID, other_type);
              EXPECT_EQ(after.item.ProductID, before.item.ProductID);
          },
          Recorded::kEdit,
          // The item starts over in the product: its target release cleared.
          with(type_changed, {"KorvaneItem.TargetProductReleaseID",
                              "KorvaneProductRelease.NumberItemReferences"})}},
        {"Set Due Date as it opens",
         [this](int64_t id) {
             InBatchDialog<CSetDueDateDialog>(id, RunSetDueDate, [](CSetDueDateDialog& dialog) {
                 EXPECT_TRUE(dialog.GetDateField().HasTime()) << "the stored date shown";
                 PressGreyOk(dialog);
             });
         },
         {[this](int64_t id) {
              InBatchDialog<CSetDueDateDialog>(id, RunSetDueDate, [](CSetDueDateDialog& dialog) {
                  CSetDueDateSelection& field = dialog.GetDateField();
                  field.SetTime(field.GetTime() + kDay);
                  field.OnTimeSelected();
                  dialog.OnCommand(ui::IDOK, ui::BN_CLICKED);
              });
          },
          [](const Stored& before, const Stored& after) {
              EXPECT_EQ(after.item.DueDate, before.item.DueDate + kDay);
          },
          Recorded::kEdit,
          {"KorvaneItem.DueDate"}}},
        {"Assign Target Release as it opens",
         [this](int64_t id) {
             InBatchDialog<CAssignTargetReleaseDialog>(
                 id, RunAssignTargetRelease, [this](CAssignTargetReleaseDialog& dialog) {
                     ui::ComboBox& list = dialog.GetReleases();
                     ASSERT_GE(list.GetCurSel(), 0);
                     EXPECT_EQ(list.GetItemData(list.GetCurSel()), Seed().releases[0]);
                     PressGreyOk(dialog);
                 });
         },
         {[&](int64_t id) {
              InBatchDialog<CAssignTargetReleaseDialog>(
                  id, RunAssignTargetRelease, [&](CAssignTargetReleaseDialog& dialog) {
                      ASSERT_TRUE(Choose(dialog, dialog.GetReleases(), other_release));
                      dialog.OnCommand(ui::IDOK, ui::BN_CLICKED);
                  });
          },
          [&](const Stored&, const Stored& after) {
              EXPECT_EQ(after.item.TargetProductReleaseID, other_release);
          },
          Recorded::kEdit,
          with({"KorvaneItem.TargetProductReleaseID"}, moved("KorvaneProductRelease"))}},
        {"Change Item Type as it opens",
         [this](int64_t id) {
             InBatchDialog<CChangeItemTypeDialog>(
                 id, RunChangeItemType, [](CChangeItemTypeDialog& dialog) { PressGreyOk(dialog); });
         },
         {[&](int64_t id) {
              InBatchDialog<CChangeItemTypeDialog>(
                  id, RunChangeItemType, [&](CChangeItemTypeDialog& dialog) {
                      ASSERT_TRUE(Choose(dialog, dialog.GetItemTypes(), other_type));
                      dialog.OnCommand(ui::IDOK, ui::BN_CLICKED);
                  });
          },
          [&](const Stored&, const Stored& after) { EXPECT_EQ(after.item.ItemTypeID, other_type); },
          Recorded::kEdit, type_changed}},
        {"Transition Items as it opens",
         [this](int64_t id) {
             InBatchDialog<CTransitionItemsDialog>(
                 id, RunTransitionItems,
                 [](CTransitionItemsDialog& dialog) { PressGreyOk(dialog); });
         },
         {[&](int64_t id) {
              InBatchDialog<CTransitionItemsDialog>(
                  id, RunTransitionItems, [&](CTransitionItemsDialog& dialog) {
                      ASSERT_TRUE(Choose(dialog, dialog.GetTransitions(), transition->id));
                      dialog.OnCommand(ui::IDOK, ui::BN_CLICKED);
                  });
          },
          [&](const Stored&, const Stored& after) {
              EXPECT_EQ(after.item.StepID, transition->target_step_id);
          },
          Recorded::kStep,
          {"KorvaneItem.StepID"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int64_t id = FilledItem(c.name);
        Stored before;
        Read(id, &before);
        frame_->messages.clear();
        DatabaseDump stored_before = DumpDatabase();
        c.open_and_ok(id);
        EXPECT_EQ(MessageTexts(), std::vector<std::string>{});
        EXPECT_EQ(DescribeDifferences(CompareDumps(stored_before, DumpDatabase())),
                  "(no difference)");
        Stored after;
        Read(id, &after);
        EXPECT_TRUE(after.item.IsEqual(before.item))
            << "the record, its modification time among it";
        EXPECT_EQ(after.item.RecordLastModTimestamp, before.item.RecordLastModTimestamp);
        EXPECT_EQ(after.item.DueDate, before.item.DueDate);
        EXPECT_EQ(after.item.EstimatedHours, before.item.EstimatedHours);
        EXPECT_EQ(after.edits, before.edits);
        EXPECT_EQ(after.steps, before.steps);
        EXPECT_EQ(after.comments, before.comments);
        ChangeAsMarker(id, before.inbox);
        EXPECT_EQ(InboxCount(), before.inbox + 1) << "only the marker's entry";
        if (!c.change.make)
            continue;

        SCOPED_TRACE("the smallest change");
        Read(id, &before);
        stored_before = DumpDatabase();
        c.change.make(id);
        EXPECT_EQ(MessageTexts(), std::vector<std::string>{});
        const bool item_changed = c.change.recorded != Recorded::kCommentOnly;
        if (item_changed) {
            EXPECT_TRUE(WaitUntil([&] { return InboxCount() > before.inbox; }, 20000))
                << "the watcher told";
        }
        const std::vector<DumpDifference> changes = CompareDumps(stored_before, DumpDatabase());
        std::vector<std::string> expected = c.change.touched;
        if (item_changed) {
            expected =
                with(expected, {"+KorvaneMessage",
                                c.change.recorded == Recorded::kStep ? "+KorvaneWorkflowHistory"
                                                                     : "+KorvaneItemEditHistory",
                                "KorvaneItem.RecordLastModTimestamp"});
        }
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(DifferenceOutline(changes), expected) << DescribeDifferences(changes);
        Read(id, &after);
        c.change.expect(before, after);
        EXPECT_EQ(after.item.RecordLastModTimestamp > before.item.RecordLastModTimestamp,
                  item_changed);
        EXPECT_EQ(after.edits, before.edits + (c.change.recorded == Recorded::kEdit ? 1 : 0))
            << "recorded once";
        EXPECT_EQ(after.steps, before.steps + (c.change.recorded == Recorded::kStep ? 1 : 0))
            << "recorded once";
        if (item_changed) {
            EXPECT_EQ(after.comments, before.comments);
        }
        const int32_t told = item_changed ? 1 : 0;
        ChangeAsMarker(id, before.inbox + told);
        EXPECT_EQ(InboxCount(), before.inbox + told + 1) << "told once, then the marker";
    }
}

}  // namespace item_look_e2e_test
