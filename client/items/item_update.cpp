// The Edit Item dialog's OK: gathering, the merge with a concurrent change,
// and the order in which the item and what belongs to it are stored.

#include "client/items/item_update.h"

#include "client/collaboration/comment_editor.h"
#include "client/collaboration/question_editor.h"
#include "client/items/assignment_notice.h"
#include "client/items/attachments_control.h"
#include "client/items/item_link_editor.h"
#include "client/resources/item_save_resource_ids.h"
#include "client/shell/main_frame.h"
#include "client/shell/message_text.h"
#include "client/textedit/text_editor.h"
#include "client_protocol/client_catalogue_records.h"
#include "client_protocol/client_interface.h"
#include "client_protocol/client_item_records.h"
#include "platform/ui/window.h"

namespace {

constexpr uint32_t kErrorIcon = 0x10;

// The two UpdateItem results that get a message of their own in RunEditItemOk; other nonzero
// results share the general failure text.
constexpr int32_t kResultItemExists = 2;
constexpr int32_t kResultNoRights = 3;

// The ten texts both sides may change, as members of the record.
constexpr CBrixString CClientDataItem::*kMergedTexts[] = {
    &CClientDataItem::Summary,          &CClientDataItem::Description,
    &CClientDataItem::DescriptionIL,    &CClientDataItem::DescriptionTL,
    &CClientDataItem::StepsToReproduce, &CClientDataItem::StepsToReproduceIL,
    &CClientDataItem::StepsToReproduceTL, &CClientDataItem::Resolution,
    &CClientDataItem::ResolutionIL,     &CClientDataItem::ResolutionTL,
};

// The values that take the server's change unless the dialog changed them
// too.
constexpr int64_t CClientDataItem::*kMergedIds[] = {
    &CClientDataItem::ProductReleaseID, &CClientDataItem::TargetProductReleaseID,
    &CClientDataItem::AssignedUserID,   &CClientDataItem::ResolutionUserID,
    &CClientDataItem::ItemTypeID,       &CClientDataItem::ItemPriorityID,
    &CClientDataItem::ItemCategoryID,   &CClientDataItem::SprintDefID,
    &CClientDataItem::DueDate,          &CClientDataItem::ProductID,
    &CClientDataItem::WorkflowID,
};

// A long text's three parts and the flag that says whether its editor
// changed it.
struct LongText {
    // The first three point into the item record and the last into the update context, so one loop
    // can serve all three texts.
    CBrixString CClientDataItem::*text;
    CBrixString CClientDataItem::*image_layout;
    CBrixString CClientDataItem::*formatting;
    bool ItemUpdateContext::*changed;
};
constexpr LongText kLongTexts[] = {
    {&CClientDataItem::Description, &CClientDataItem::DescriptionIL,
     &CClientDataItem::DescriptionTL, &ItemUpdateContext::description_changed},
    {&CClientDataItem::StepsToReproduce, &CClientDataItem::StepsToReproduceIL,
     &CClientDataItem::StepsToReproduceTL, &ItemUpdateContext::steps_changed},
    {&CClientDataItem::Resolution, &CClientDataItem::ResolutionIL,
     &CClientDataItem::ResolutionTL, &ItemUpdateContext::resolution_changed},
};

bool TextChanged(const CBrixString& a, const CBrixString& b) { return !(a == b); }

// A text with the item's product name for %s, under the error icon.
void ShowProductError(const ItemUpdateContext& context, int32_t string_id) {
    // Stays empty when the frame does not know the product; the message is shown all the same.
    CBrixString product_name;
    if (const CClientDataProduct* product = context.frame->FindProduct(context.item->ProductID)) {
        product_name = product->Name;
    }
    context.frame->ShowMessageBox(context.owner, FormatMessageText(string_id, product_name),
                                  kErrorIcon);
}

// The wait cursor and "Updating item..." while the sequence runs.
class UpdatingItemScope {
public:
    // Keeps a reference, so the context must outlive the scope. The owner may be null, but the
    // frame is used unchecked and must be there.
    explicit UpdatingItemScope(const ItemUpdateContext& context) : context_(context) {
        if (context_.owner != nullptr) {
            context_.owner->SetCursorShape(ui::CursorShape::Wait);
        }
        context_.frame->SetStatusTextById(kStringUpdatingItem);
    }
    // Runs on every way out of the block. RunEditItemOk closes the block before it shows messages,
    // so they appear with the normal cursor.
    ~UpdatingItemScope() {
        context_.frame->ClearStatusText();
        if (context_.owner != nullptr) {
            context_.owner->SetCursorShape(ui::CursorShape::Arrow);
        }
    }
    // A copy would clear the status text and reset the cursor a second time, possibly while the
    // work still runs.
    UpdatingItemScope(const UpdatingItemScope&) = delete;
    UpdatingItemScope& operator=(const UpdatingItemScope&) = delete;

private:
    const ItemUpdateContext& context_;
};

}  // namespace

CClientInterface* ClientOf(const ItemUpdateContext& context) {
    return context.frame != nullptr ? context.frame->GetClientInterface() : nullptr;
}

// ---- Merge ----

bool MergeField(int64_t server, int64_t dialog, int64_t baseline, int64_t* merged) {
    // Takes the server's value only when the server alone changed it. With baseline 5, server 7
    // and dialog 5 the result is 7; with dialog 6 nothing is written, so the caller must have put
    // the dialog's value into *merged beforehand.
    if (server != baseline && dialog == baseline) {
        *merged = server;
        return true;
    }
    return false;
}

// The same rule for fractional values, compared exactly: any difference from the baseline counts
// as a change.
bool MergeField(double server, double dialog, double baseline, double* merged) {
    if (server != baseline && dialog == baseline) {
        *merged = server;
        return true;
    }
    return false;
}

// Three-way merge of the record as loaded, as stored now and as edited. False means a conflict and
// leaves the dialog's item untouched, because all the checks come before the first write.
bool MergeItemChanges(const CClientDataItem& baseline, const CClientDataItem& server,
                      bool transition_chosen, CClientDataItem& dialog) {
    // The hours are compared beside IsEqual, here and in ItemEditChangesNothing, so that a change
    // of the estimate alone is noticed too.
    if (server.IsEqual(baseline) && server.EstimatedHours == baseline.EstimatedHours) {
        return true;
    }
    for (const auto text : kMergedTexts) {
        // Texts are not merged inside: a text changed on both sides is a conflict, even if both
        // sides now hold the same words.
        if (TextChanged(server.*text, baseline.*text) && TextChanged(dialog.*text, baseline.*text)) {
            return false;
        }
    }
    // Two different new assignees conflict, the same one does not. With baseline 4 and server 7, a
    // dialog value of 9 is refused and 7 passes. The other IDs have no such check; there the
    // dialog's value wins when both sides changed.
    if (server.AssignedUserID != baseline.AssignedUserID &&
        dialog.AssignedUserID != baseline.AssignedUserID &&
        dialog.AssignedUserID != server.AssignedUserID) {
        return false;
    }
    // An item that moved on the server cannot be transitioned from its
    // old step.
    if (server.StepID != baseline.StepID &&
        (dialog.StepID != baseline.StepID || transition_chosen)) {
        return false;
    }
    // Built in a copy that starts from the dialog's values, so whatever no rule below touches
    // stays as the user left it.
    CClientDataItem merged;
    merged = dialog;
    for (const auto text : kMergedTexts) {
        // Nothing typed is lost here: the check above has made sure the dialog left any text the
        // server changed as it was.
        if (TextChanged(server.*text, baseline.*text)) {
            merged.*text = server.*text;
        }
    }
    for (const auto field : kMergedIds) {
        // The return value is not needed, since false just means that the dialog's value, already
        // in the copy, stands.
        MergeField(server.*field, dialog.*field, baseline.*field, &(merged.*field));
    }
    MergeField(server.EstimatedHours, dialog.EstimatedHours, baseline.EstimatedHours,
               &merged.EstimatedHours);
    // The dialog's step still equals the baseline at this point, or the check above would have
    // refused the merge.
    if (server.StepID != baseline.StepID) {
        merged.StepID = server.StepID;
    }
    // The dialog cannot change these; what the server holds now is right,
    // so a concurrent inactivation is not undone.
    merged.ItemActive = server.ItemActive;
    merged.CreationUserID = server.CreationUserID;
    dialog = merged;
    return true;
}

// Expects the controls already gathered into the item and KeepUnchangedTexts already run. Without
// an item or a baseline there is nothing to compare, and the answer is false, so the save goes on.
bool ItemEditChangesNothing(const ItemUpdateContext& context) {
    if (context.item == nullptr || context.baseline == nullptr) {
        return false;
    }
    // Comments, questions, links and attachments are kept outside the item record, so IsEqual
    // alone would miss them; each brings its own modified flag. A transition ID of -1 means none
    // was chosen.
    const bool touched = context.transition_id != -1 || context.description_changed ||
                         context.steps_changed || context.resolution_changed ||
                         (context.comments != nullptr && context.comments->IsModified()) ||
                         (context.questions != nullptr && context.questions->IsModified()) ||
                         (context.links != nullptr && context.links->IsModified()) ||
                         (context.attachments != nullptr && context.attachments->IsModified());
    return !touched && context.item->IsEqual(*context.baseline) &&
           context.item->EstimatedHours == context.baseline->EstimatedHours;
}

// On success the dialog's item also holds the server's concurrent changes, ready to be stored. A
// missing client, item or baseline, or a failed fetch, gives false just as a conflict does, so no
// update goes out without this comparison.
bool CheckForConflicts(ItemUpdateContext& context) {
    CClientInterface* client = ClientOf(context);
    if (client == nullptr || context.item == nullptr || context.baseline == nullptr) {
        return false;
    }
    CClientDataItem server;
    if (client->GetItem(context.item->ID, server) != 0) {
        return false;
    }
    return MergeItemChanges(*context.baseline, server, context.transition_id != -1, *context.item);
}

// ---- Gathering ----

bool ResolveWorkflow(ItemUpdateContext& context) {
    CClientInterface* client = ClientOf(context);
    if (client == nullptr || context.item == nullptr) {
        return false;
    }
    int64_t schema_id = -1;
    int64_t workflow_id = -1;
    int64_t entry_step_id = -1;
    // The workflow depends on product and item type, so both must be in the item before this call.
    // The schema and the entry step come back too but are not kept; on failure the item's workflow
    // ID stays as it was.
    if (!client->GetProductItemTypeWorkflow(context.item->ProductID, context.item->ItemTypeID,
                                            &schema_id, &workflow_id, &entry_step_id)) {
        return false;
    }
    context.item->WorkflowID = workflow_id;
    return true;
}

// Puts the loaded text, image layout and formatting back wherever the editor reports no change.
// Otherwise a mere difference in how an editor gives its text back would count as an edit and
// could cause a conflict in the merge. All three parts go together because they describe one text.
void KeepUnchangedTexts(ItemUpdateContext& context) {
    if (context.item == nullptr || context.baseline == nullptr) {
        return;
    }
    for (const LongText& part : kLongTexts) {
        if (!(context.*part.changed)) {
            context.item->*part.text = context.baseline->*part.text;
            context.item->*part.image_layout = context.baseline->*part.image_layout;
            context.item->*part.formatting = context.baseline->*part.formatting;
        }
    }
}

bool GatherEditedItem(ItemUpdateContext& context) {
    CClientDataItem* item = context.item;
    if (item == nullptr) {
        return false;
    }
    // Only adding an item makes the logged-in user its creator.
    if (context.baseline != nullptr) {
        // A baseline means an existing item is being edited, so its creator is kept; without one,
        // the value already in the item stands.
        item->CreationUserID = context.baseline->CreationUserID;
    }
    if (context.frame != nullptr) {
        if (context.resolution != nullptr) {
            item->Resolution = context.resolution->GetText();
        }
        // Zero and negative selections are stored as -1, the record's value for nobody: 0 becomes
        // -1, while 12 stays 12.
        item->AssignedUserID = context.assigned_user_id > 0 ? context.assigned_user_id : -1;
        item->ResolutionUserID = context.resolving_user_id > 0 ? context.resolving_user_id : -1;
        item->TargetProductReleaseID = context.target_release_id;
        if (context.resolution != nullptr) {
            item->ResolutionTL = context.resolution->GetEditControl().GetFormattingString();
        }
        // Its result is not checked; whether the item can be saved is decided by HasRequiredFields
        // below.
        ResolveWorkflow(context);
    }
    return item->HasRequiredFields();
}

// ---- Links ----

bool UnlinkRemovedLinks(ItemUpdateContext& context) {
    CClientInterface* client = ClientOf(context);
    if (client == nullptr || context.item == nullptr || context.links == nullptr ||
        !context.links->IsModified()) {
        return false;
    }
    bool sent = false;
    for (const auto& [linked_id, record] : context.links->GetRemovedLinks()) {
        // With |= the call is made for every removed link, even after an earlier one succeeded.
        // The result is true when at least one call reported success.
        sent |= client->UnlinkItems(context.item->ID, linked_id);
    }
    return sent;
}

// ---- OK ----

ItemSavePath ChooseItemSavePath(const ItemUpdateContext& context) {
    if (context.frame == nullptr || context.item == nullptr) {
        return ItemSavePath::kCloseOnly;
    }
    // Edit rights are asked first, so a user who passes both tests gets the full edit.
    if (context.frame->CanEditItem(context.item)) {
        return ItemSavePath::kEdit;
    }
    if (context.frame->HasCommentOnlyRightsOnItem(context.item)) {
        return ItemSavePath::kCommentOnly;
    }
    return ItemSavePath::kCloseOnly;
}

// Runs in a fixed order: choose the path by rights, gather, restore untouched texts, stop if
// nothing changed, merge with the server's state, then store. The return value tells the dialog
// whether to close, stay, or stay with the summary focused.
ItemSaveOutcome RunEditItemOk(ItemUpdateContext& context,
                              const std::function<bool()>& gather_from_controls) {
    switch (ChooseItemSavePath(context)) {
        case ItemSavePath::kCloseOnly:
            return ItemSaveOutcome::kClose;
        case ItemSavePath::kCommentOnly: {
            bool comments_failed = false;
            {
                UpdatingItemScope updating(context);
                // Comments and questions share one failure flag, so at most one message follows
                // for both.
                SaveComments(context, &comments_failed);
                SaveQuestions(context, &comments_failed);
            }
            // The dialog closes all the same: what was stored stays.
            if (comments_failed) {
                ShowProductError(context, kStringItemUpdateFailed);
            }
            return ItemSaveOutcome::kClose;
        }
        case ItemSavePath::kEdit:
            break;
    }
    // The item is not null here: a context without one has already left by the close-only path.
    CClientDataItem& item = *context.item;
    // Read before gathering overwrites the assignee; the notice at the end needs the old value
    // beside the new one.
    const int64_t assigned_before = item.AssignedUserID;
    // The order matters: the controls fill the item first, then the product is checked, and only
    // then is the rest gathered, since the workflow lookup needs product and type. An empty gather
    // function is skipped.
    if ((gather_from_controls && !gather_from_controls()) || item.ProductID == -1 ||
        !GatherEditedItem(context)) {
        return ItemSaveOutcome::kStay;
    }
    // Must come before both the test for changes and the merge, which compare these texts with the
    // baseline.
    KeepUnchangedTexts(context);
    if (ItemEditChangesNothing(context)) {
        // A look is not an edit: no update, history line, notice or mail.
        item = *context.baseline;
        return ItemSaveOutcome::kClose;
    }
    if (!CheckForConflicts(context)) {
        context.frame->ShowMessageByIdForWindow(context.owner, kStringItemChangedBySomeoneElse,
                                                kErrorIcon);
        return ItemSaveOutcome::kStay;
    }
    // Not null from here on, since CheckForConflicts returns false without a client.
    CClientInterface* client = ClientOf(context);
    int32_t result = 0;
    bool later_failed = false;
    {
        UpdatingItemScope updating(context);
        bool comments_failed = false;
        // Failures up to the update are only noted, so that one part that cannot be stored does
        // not hold back the others or the item.
        SaveComments(context, &comments_failed);
        SaveQuestions(context, &comments_failed);
        UnlinkRemovedLinks(context);
        bool attachments_failed = false;
        SaveAttachmentsAndPictures(context, &attachments_failed);
        result = client->UpdateItem(item, true);
        // The transition and the notice follow only a stored item. Their failures go into
        // later_failed and not into result, because the update itself has succeeded.
        if (result == 0) {
            later_failed = attachments_failed || comments_failed;
            if (context.transition_id != -1) {
                int64_t new_step_id = -1;
                later_failed |= client->TransitionItem(item.ID, context.transition_id,
                                                       &new_step_id) != 0;
            }
            // Sent even after a failed transition. The new assignee is the merged one, so it may
            // be the server's choice and not the dialog's.
            later_failed |=
                SendAssignmentNotice(*client, item.ID, assigned_before, item.AssignedUserID) != 0;
        }
    }
    // A refused update keeps the dialog open with the user's input; each of these cases returns
    // before the reload below.
    switch (result) {
        case 0:
            break;
        case kResultItemExists:
            ShowProductError(context, kStringItemExistsForProduct);
            return ItemSaveOutcome::kStayFocusSummary;
        case kResultNoRights:
            ShowProductError(context, kStringNoRightsToUpdateItem);
            context.frame->OnRightsRefused();
            return ItemSaveOutcome::kStayFocusSummary;
        default:
            ShowProductError(context, kStringItemUpdateFailed);
            return ItemSaveOutcome::kStayFocusSummary;
    }
    // The item itself is stored by now, so the user is told and the dialog still closes.
    if (later_failed) {
        ShowProductError(context, kStringItemUpdateFailed);
    }
    CClientDataItem stored;
    // Reads the item back so that the caller sees what the server holds, such as the step after a
    // transition. If the read fails, the item keeps the values that were sent.
    if (client->GetItem(item.ID, stored) == 0) {
        item = stored;
    }
    return ItemSaveOutcome::kClose;
}
