/*
 * Opens the client's dialog templates one after another and checks how their controls are laid out
 * when they first show. Openings pairs each template id with a function that builds the matching
 * dialog and runs it modally, and both tests log in as a seeded user before building that list.
 * The first test hands the whole list to the shared layout check. The second picks out the two
 * item dialogs and measures their header panel from inside the modal run, through an observer
 * called when a dialog shows. That observer also ends the dialog, so the modal call can return
 * without a user.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "client/charts/add_dashboard_chart_dialog.h"
#include "client/main/tests/template_dialog_opening.h"
#include "client/collaboration/add_comment_dialog.h"
#include "client/collaboration/add_question_dialog.h"
#include "client/collaboration/conversation_group_dialog.h"
#include "client/collaboration/conversation_properties_dialog.h"
#include "client/collaboration/conversation_topic_dialog.h"
#include "client/collaboration/edit_comment_dialog.h"
#include "client/collaboration/request_for_comment_dialog.h"
#include "client/collaboration/select_conversation_group_dialog.h"
#include "client/items/add_item_dialog.h"
#include "client/items/add_watch_notification_dialog.h"
#include "client/items/assign_product_dialog.h"
#include "client/items/assign_target_release_dialog.h"
#include "client/items/assign_user_to_items_dialog.h"
#include "client/items/change_item_type_dialog.h"
#include "client/items/edit_item_dialog.h"
#include "client/items/item_dialog_companions.h"
#include "client/items/item_filter_name_dialog.h"
#include "client/items/limit_view_dialog.h"
#include "client/items/manage_item_filter_dialog.h"
#include "client/items/select_item_filter_dialog.h"
#include "client/items/set_due_date_dialog.h"
#include "client/items/transition_items_dialog.h"
#include "client/planning/release_dialogs.h"
#include "client/planning/release_pickers.h"
#include "client/planning/select_sprint_dialog.h"
#include "client/planning/sprint_dialog.h"
#include "client/resources/client_list_resources.h"
#include "client/resources/client_list_resource_ids.h"
#include "client/resources/comment_resource_ids.h"
#include "client/resources/conversation_resource_ids.h"
#include "client/resources/dashboard_resource_ids.h"
#include "client/resources/item_dialog_resource_ids.h"
#include "client/resources/item_field_dialog_resource_ids.h"
#include "client/resources/item_filter_resource_ids.h"
#include "client/resources/item_watch_resource_ids.h"
#include "client/resources/planning_resource_ids.h"
#include "client/resources/question_resource_ids.h"
#include "client/resources/shell_dialog_resource_ids.h"
#include "client/resources/shell_dialog_resources.h"
#include "client/resources/text_editor/text_editor_resources.h"
#include "client/resources/topic_sharing_resource_ids.h"
#include "client/shell/about_dialog.h"
#include "client/shell/client_change_password_dialog.h"
#include "client/shell/client_column_view_control.h"
#include "client/shell/client_time_selection_calendar.h"
#include "client/shell/communications_setup_dialog.h"
#include "client/shell/login_dialog.h"
#include "client/shell/select_catalogue_dialog.h"
#include "client/shell/select_date_range_dialog.h"
#include "client/shell/select_user_dialog.h"
#include "client/testing/seeded_client_fixture.h"
#include "client/textedit/text_edit_line_setup_dialog.h"
#include "client/textedit/text_editor_find_dialog.h"
#include "client/textedit/text_editor_search_and_replace_dialog.h"
#include "desktop/ui/find_dialog.h"
#include "desktop/ui/message_box_dialog.h"
#include "desktop/ui/toolkit_resources.h"
#include "desktop/ui/wait_for_server_response_dialog.h"
#include "platform/ui/dialog.h"
#include "platform/ui/font.h"
#include "platform/ui/resources.h"
#include "platform/ui/text.h"
#include "platform/ui/testing/dialog_layout_check.h"

namespace {

// How the program opens one dialog template: the dialog as the command
// that opens it makes it, then run modally.
using Opening = ui::testing::TemplateOpening;

// Fixture shared by both tests. The functions it builds hold the fixture pointer, so they must be
// run while the test object is still alive, and they use its frame as the parent or owner argument
// of the dialogs.
class ClientDialogTemplates : public SeededClientTest {
protected:
    // The dialog made with the frame and run.
    template <class D, class... Arguments>
    std::function<void()> Made(Arguments... arguments) {
        // The arguments are copied into the function, so they stay valid after Made returns, while
        // the frame is looked up when the function runs. A pointer argument is copied as a pointer
        // only, so what it points to must live until then. The dialog is built anew on each run
        // and destroyed as soon as its modal loop ends.
        return [this, arguments...] {
            D dialog(frame_.get(), arguments...);
            dialog.DoModal();
        };
    }

    // An item of P1 as the server holds it, for the Edit Item dialog.
    void ReadStoredItem(CClientDataItem* stored) {
        // Adds a new item on each call, then reads it back by the ID that the item carries after
        // AddItem, so the caller gets the server's record and not the half-filled local one. The
        // catalogue must offer at least one item type, since front() on an empty list is
        // undefined. A failed call is recorded by EXPECT and the run goes on.
        CClientDataItem item;
        item.ProductID = seeded_.p1;
        item.ItemTypeID = seeded_.Catalogue().item_type_ids.front();
        item.ItemPriorityID = seeded_.Catalogue().priority_id;
        item.Summary = CBrixString("Login fails");
        item.Description = CBrixString("What happened, in full.");
        EXPECT_EQ(frame_->GetClientInterface()->AddItem(item), 0);
        EXPECT_EQ(frame_->GetClientInterface()->GetItem(item.ID, *stored), 0);
    }

    // Building the list makes none of the dialogs spelled out here; that waits until an entry is
    // run. The frame pointer for AddTemplateOpening is the exception to the late lookup, as it is
    // read while the list is built, so the frame must exist by then. Where one class serves
    // several templates, as with the comment dialogs, the id appears twice: as the entry's key and
    // as the constructor argument that selects the template. The two must agree, or the entry is
    // filed under a template it does not open.
    std::vector<Opening> Openings() {
        return {
            // The shell's.
            {kLogInDialog, Made<CLoginDialog>()},
            {kSetupNetworkDialog, Made<CCommunicationsSetupDialog>()},
            {kChangePasswordDialog, Made<CClientChangePasswordDialog>()},
            {kAboutDialog, Made<CAboutDialog>()},
            {kMessageBoxDialog,
             [this] {
                 // Written out because the resource id comes before the frame here, while Made
                 // passes the frame first, and because the text must be set before the box runs.
                 CMessageBoxDialog box(kClientMessageBox, frame_.get());
                 box.SetCaption(CBrixString("Korvane Client"));
                 box.SetMessage(CBrixString("The current topic has been edited and not saved.\n\nDo "
                                            "you want to save your changes?"));
                 // Three buttons and an icon, together with a message of two paragraphs, give the
                 // box a full set of contents to lay out.
                 box.SetStyle(ui::MB_YESNOCANCEL | ui::MB_ICONQUESTION);
                 box.DoModal();
             }},
            {CWaitForServerResponseDialog::GetResources().template_id,
             [this] {
                 CWaitForServerResponseDialog wait(frame_.get());
                 wait.DoModal();
             }},
            {kDialogFindText,
             [this] {
                 // Declared before the find dialog, which receives its address: locals are
                 // destroyed in reverse order, so the list outlives the dialog.
                 CClientColumnViewControl list;
                 CFindDialog find(kClientFindDialog, &list, frame_.get());
                 find.DoModal();
             }},
            {kDialogSelectDateRange, Made<CSelectDateRangeDialog>()},
            {kDialogTimeCalendar, Made<CClientTimeSelectionCalendar>()},
            {kDialogSelectUser, Made<CSelectUserDialog>()},
            {kDialogSelectProduct, Made<CSelectProductDialog>()},
            {kDialogSelectStep, Made<CSelectStepDialog>()},
            // Items.
            {kDialogAddItem, Made<CAddItemDialog>()},
            {kDialogEditItem,
             [this] {
                 CEditItemDialog dialog(frame_.get());
                 CClientDataItem stored;
                 ReadStoredItem(&stored);
                 // The item has to be set before DoModal, so that the dialog already has a stored
                 // item when it first shows.
                 dialog.SetItem(stored);
                 dialog.DoModal();
             }},
            {kDialogAssignProduct, Made<CAssignProductDialog>()},
            {kDialogAssignTargetRelease, Made<CAssignTargetReleaseDialog>()},
            {kDialogAssignUserToItems, Made<CAssignUserToItemsDialog>()},
            {kDialogChangeItemType, Made<CChangeItemTypeDialog>()},
            {kDialogSetDueDate, Made<CSetDueDateDialog>()},
            {kDialogTransitionItems, Made<CTransitionItemsDialog>()},
            {kDialogAddItemWatch, Made<CAddWatchNotificationDialog>(static_cast<ui::Window*>(nullptr))},
            {kDialogAddItemFilter, Made<CAddItemFilterDialog>(static_cast<ui::Window*>(nullptr))},
            {kDialogEditItemFilter, Made<CEditItemFilterDialog>(static_cast<ui::Window*>(nullptr))},
            {kDialogManageItemFilters, Made<CManageItemFilterDialog>()},
            {kDialogSelectItemFilter, Made<CSelectItemFilterDialog>()},
            {kDialogLimitView, Made<CLimitViewToMatchingTextDialog>()},
            // Planning.
            {kDialogAddRelease, Made<CAddProductReleaseDialog>()},
            {kDialogCopyRelease,
             [this] {
                 // The dialog gets the address of this record, so the record is declared first and
                 // stays alive until the dialog is gone. It is filled in locally and not added to
                 // the server here.
                 CClientDataProductRelease source;
                 source.ProductID = seeded_.p1;
                 source.Version = CBrixString("1.0");
                 CCopyProductReleaseDialog dialog(frame_.get(), &source);
                 dialog.DoModal();
             }},
            {kDialogFilterSelectRelease, Made<CFilterSelectProductReleaseDialog>()},
            {kDialogSelectRelease, Made<CSelectProductReleaseDialog>()},
            {kDialogSelectSprint, Made<CSelectSprintDialog>()},
            {kDialogAddSprint, Made<CAddSprintDialog>(kStringAddSprintCaption)},
            // Comments, questions and conversations.
            {kDialogAddComment, Made<CAddCommentDialog>()},
            {kDialogAddResponse, Made<CAddCommentDialog>(kDialogAddResponse)},
            {kDialogEditComment, Made<CEditCommentDialog>()},
            {kDialogEditQuestion, Made<CEditCommentDialog>(kDialogEditQuestion)},
            {kDialogEditResponse, Made<CEditCommentDialog>(kDialogEditResponse)},
            {kDialogAddQuestion, Made<CAddQuestionDialog>()},
            {kDialogRequestForComment, Made<CRequestForCommentDialog>()},
            {kDialogConversationGroup, Made<CAddConversationGroupDialog>(kStringAddGroupCaption)},
            {kDialogConversationTopic, Made<CAddConversationTopicDialog>(kStringAddTopicCaption)},
            {kDialogCopyConversationTopic, Made<CCopyConversationTopicDialog>()},
            {kDialogConversationProperties,
             Made<CConversationPropertiesDialog>(static_cast<CNavigationDisplay*>(nullptr),
                                                 static_cast<CNavigationDisplayEntry*>(nullptr))},
            {kDialogSelectConversationGroup, Made<CSelectConversationGroupDialog>()},
            AddTemplateOpening(frame_.get()),
            // Charts and the rich text editor.
            {kDialogAddDashboardChart, Made<CAddDashboardSummaryChartDialog>()},
            {text_editor_resources::kFindDialog,
             [this] {
                 // The template id is the first constructor argument, ahead of the frame, so Made
                 // cannot build this one.
                 CTextEditorFindDialog dialog(text_editor_resources::kFindDialog, frame_.get());
                 dialog.DoModal();
             }},
            {text_editor_resources::kReplaceDialog,
             [this] {
                 CTextEditorSearchAndReplaceDialog dialog(frame_.get());
                 dialog.DoModal();
             }},
            {text_editor_resources::kLineSetupDialog,
             [this] {
                 CTextEditLineSetupDialog dialog(frame_.get());
                 dialog.DoModal();
             }},
        };
    }
};

// Every dialog template of the program, opened as the program opens it and
// looked at as it first shows: no two shown sibling controls overlap, each
// lies inside its parent, captions fit in the fonts the program ships, a
// closed drop-down list is one line high.
TEST_F(ClientDialogTemplates, EveryDialogLaysOutItsControlsAtItsFirstSize) {
    // The login comes before Openings, which reads the frame pointer while it builds its list.
    LogInAs(seeded_.a);
    ui::testing::ExpectEveryTemplateLaysOut(Openings());
}

// What is wrong with an item dialog's header as it shows, one sentence a
// fault: a group reaching past the panel's group area, a label running into
// its field, a field outside its group or too narrow to show a value.
std::vector<std::string> HeaderFaults(CAddItemDialog& dialog) {
    // Room for a release name or a date with its button.
    constexpr int32_t kFieldShowsValue = 100;
    // The least gap between a label's end and its field. With a label ending at 95, a field
    // starting at 99 passes and one starting at 98 is a fault.
    constexpr int32_t kLabelClearance = 4;
    std::vector<std::string> faults;
    CItemDialogHeaderPanel& panel = dialog.GetHeaderPanel();
    const ui::Rect area = panel.GetGroupsRect();
    // Label widths depend on the font, so they are measured in the panel's own font, or in the
    // dialog font when the panel has none set.
    const ui::Font font = panel.GetFont().IsNull() ? ui::GetDialogFont() : panel.GetFont();
    const std::vector<ItemDialogHeaderGroup> groups = dialog.GetHeaderGroups();
    // The dialog's group list and the panel's groups are matched by index, so both must keep the
    // same order. A panel group beyond the end of the dialog's list is not looked at.
    for (size_t g = 0; g < groups.size(); ++g) {
        const CViewHeaderPanelGroup* group = panel.GetGroupAt(static_cast<int32_t>(g));
        // A missing group has no rectangle to compare its rows with, so it gives one fault and its
        // rows are skipped.
        if (group == nullptr) {
            faults.push_back("group " + std::to_string(g) + " is missing from the panel");
            continue;
        }
        const ui::Rect box = group->GetRect();
        const std::string name = "group " + std::to_string(g);
        // Only the left and right edges are compared, and touching the area's edge is allowed: in
        // an area of 0..400 a group at 10..400 passes and one at 10..401 does not. A hidden group
        // is reported with the same sentence. Its rows are still checked afterwards.
        if (!group->IsShown() || box.left < area.left || box.right > area.right) {
            faults.push_back(name + " (" + std::to_string(box.left) + ".." + std::to_string(box.right) +
                             ") is not whole within the panel's " + std::to_string(area.left) + ".." +
                             std::to_string(area.right));
        }
        for (const ItemDialogHeaderRow& row : groups[g].rows) {
            const QString label = ui::ToQString(ui::Resources::String(row.label));
            // The label's end is computed, not read from a control: the group's left edge, plus
            // the spacing, plus the text width. With a group at 10, a spacing of 5 and a text 80
            // wide, it is 95.
            const int32_t label_right = box.left + CAddItemDialog::kSpacing + font.GetTextWidth(label);
            ui::Rect field = row.control->GetWindowRect();
            // GetWindowRect gives screen coordinates, while the group's box is used as panel
            // coordinates. Without this conversion in place, the comparisons below would shift
            // with the window's position on the screen.
            panel.ScreenToClient(field);
            const std::string field_name = name + " \"" + label.toStdString() + "\" field (" +
                                           std::to_string(field.left) + ".." + std::to_string(field.right) + ")";
            // The three checks on a field are independent, so one badly placed field can add up to
            // three faults.
            if (field.left < label_right + kLabelClearance) {
                faults.push_back(field_name + " starts where its label ends, at " + std::to_string(label_right));
            }
            if (field.left < box.left || field.right > box.right) {
                faults.push_back(field_name + " reaches outside its group");
            }
            // A width of exactly 100 passes; 99 is a fault.
            if (field.Width() < kFieldShowsValue) {
                faults.push_back(field_name + " is too narrow to show a value");
            }
        }
    }
    return faults;
}

// The item dialogs' headers, as they first show: every group whole, every
// label clear of its field, every field wide enough to show its value.
TEST_F(ClientDialogTemplates, ItemDialogHeadersShowEveryFieldAtTheirFirstSize) {
    LogInAs(seeded_.a);
    // Kept in a local for the whole test, because the iterator found below points into it.
    const std::vector<Opening> openings = Openings();
    for (const int32_t id : {kDialogAddItem, kDialogEditItem}) {
        SCOPED_TRACE(::testing::Message() << "dialog " << id);
        // Takes the first entry with this id; the list is expected to hold one for each of the two
        // dialogs.
        const auto opening = std::find_if(openings.begin(), openings.end(),
                                          [id](const Opening& o) { return o.template_id == id; });
        // Stops the test before the end iterator could be dereferenced, and before an observer is
        // installed that would need removing.
        ASSERT_NE(opening, openings.end());
        std::vector<std::string> faults;
        bool shown = false;
        // The observer is set through a static function and captures this round's locals by
        // reference. It must be in place before the dialog opens, because the modal call does not
        // return until the dialog ends.
        ui::Dialog::SetShownObserver([&](ui::Dialog& dialog) {
            // One cast serves both ids, as Edit Item is also reached through CAddItemDialog. Other
            // dialogs that show meanwhile are not measured, and the flag keeps a later showing
            // from overwriting the faults of the first.
            if (auto* item_dialog = dynamic_cast<CAddItemDialog*>(&dialog); item_dialog != nullptr && !shown) {
                shown = true;
                faults = HeaderFaults(*item_dialog);
            }
            // Ends whichever dialog has just shown, item dialog or not, so that its modal loop
            // finishes and the test can go on.
            if (dialog.IsWindow()) dialog.EndDialog(ui::IDCANCEL);
        });
        opening->open();
        // Removed before the captured locals go out of scope at the end of the round; a dialog
        // shown later would otherwise write through dangling references.
        ui::Dialog::SetShownObserver(nullptr);
        // An empty fault list alone proves nothing, since it is also empty when the item dialog
        // never showed.
        EXPECT_TRUE(shown);
        std::string lines;
        // Puts each fault on its own indented line, so one failure message lists all of them for
        // the dialog.
        for (const std::string& fault : faults) lines += "\n  " + fault;
        EXPECT_TRUE(faults.empty()) << lines;
    }
}

}  // namespace
