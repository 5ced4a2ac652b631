/*
 * Runs the dialog that collects a new item, or a copy of an existing one, and sends it to the
 * server. Opening creates the controls, fills the lists, applies remembered or copied choices and
 * then clears the marks of change. The lists hold ids; ReadSelections turns these into the
 * pointers that the OK rule, the gathering and the saving read, so it must follow a change of
 * selection. OnOK gathers the fields into item_, adds it, then uploads files and pictures. One
 * table, GetHeaderGroups, drives the header's layout, labels and tab order.
 */
#include "client/items/add_item_dialog.h"

#include <algorithm>
#include <memory>

#include "client/items/item_update.h"
#include "client/resources/item_detail_resource_ids.h"
#include "client/shell/client_options.h"
#include "client/shell/main_frame.h"
#include "client/shell/rich_text_parts.h"
#include "client/shell/message_text.h"
#include "client_protocol/client_activity_records.h"
#include "client_protocol/client_catalogue_records.h"
#include "client_protocol/client_interface.h"
#include "desktop/ui/delete_question.h"
#include "desktop/ui/toolkit_messages.h"
#include "foundation/text/brix_optimized_map.h"
#include "foundation/time/file_time.h"
#include "foundation/time/local_calendar.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/messages.h"
#include "platform/ui/resources.h"
#include "platform/ui/services.h"
#include "platform/ui/text.h"
#include "platform/ui/work_area_placement.h"

namespace {

// Yes and No, the error icon, No the default.
constexpr uint32_t kQuestionStyle = ui::MB_YESNO | ui::MB_ICONERROR | ui::MB_DEFBUTTON2;
// The two AddItem results to which OnOK gives a message of their own; other results except 0 share
// the general failure text.
constexpr int32_t kAddItemExists = 2;
constexpr int32_t kAddItemNoRights = 3;
constexpr int32_t kLabelColour = 0;

}  // namespace

CAddItemDialog::CAddItemDialog(CMainFrame* frame, int32_t template_id)
    : CClientResizableDialog(frame, template_id),
      frame_(frame),
      text_frame_(frame),
      due_date_(this),
      description_(this),
      steps_(this),
      attachments_(this),
      tabs_(this),
      header_(this) {
    SetFrame(frame);
    // Binds the controls that the template brings. The date field, header, tabs, editors and
    // attachments are created in code by OnInitDialog, so until then they have no window.
    BindControl(kItemTypeList, &type_list_);
    BindControl(kItemPriorityList, &priority_list_);
    BindControl(kItemCategoryList, &category_list_);
    BindControl(kItemProductList, &product_list_);
    BindControl(kItemReleaseList, &release_list_);
    BindControl(kItemTargetReleaseList, &target_list_);
    BindControl(kItemEstimatedHours, &hours_);
    BindControl(kItemSummary, &summary_);
}

// Detaches the attachments control from its item while the members still exist. The release
// pointers are only dropped, not deleted: they belong to the frame's data.
CAddItemDialog::~CAddItemDialog() {
    releases_.clear();
    attachments_.SetItem(nullptr);
}

// ---- Opening ----

bool CAddItemDialog::OnInitDialog() {
    const bool result = CClientResizableDialog::OnInitDialog();
    // Measured before RestorePlacement moves the window, so the smallest size is the one the
    // dialog opened with and not the user's last one.
    const ui::Rect window = GetWindowRect();
    SetMinTrackSize(window.Width(), window.Height());
    SetCursorShape(ui::CursorShape::Wait);

    // Starts from the dialog's own font, or the toolkit's when it has none, and changes just face
    // and height, so the other font attributes carry over.
    ui::LogFont large = GetFont().IsNull() ? ui::GetDialogFont().GetLogFont() : GetFont().GetLogFont();
    large.face = CBrixString("calibri");
    large.height = kLargeFontHeight;
    summary_.SetFontFromLogFont(&large);

    due_date_.SetDateOnly(true);
    due_date_.Create(this, kItemDueDate);

    header_.CreatePanel(this, kItemHeaderPanel);
    if (font_source_ != nullptr && !font_source_->GetFont().IsNull()) {
        header_.SetFont(font_source_->GetFont());
    }
    // Groups are added in table order because PlaceHeaderRows and DrawGroupLabels find a group by
    // its index in that table.
    for (const ItemDialogHeaderGroup& group : GetHeaderGroups()) {
        header_.AddGroup(group.title);
    }

    tabs_.SetBorder(false);
    tabs_.SetInsetMode(false);
    tabs_.SetFlatMode(true);
    tabs_.SetSquareMode(true);
    // The rectangle is a placeholder until LayoutChildren sizes the tabs. The tab window must
    // exist before CreateTabControls, which makes the editors and attachments its children.
    tabs_.CreateDefault(this, ui::Rect{0, 0, 100, 100});
    CreateTabControls();
    AddTabs();

    // The default due date is the end of the day a week ahead: a dialog opened on a Monday morning
    // proposes the end of the next Monday.
    due_date_.SetTime(EndOfDay(AddDays(GetCurrentFileTime(), 7)));
    summary_.SetText(CBrixString());

    FillPriorities();
    FillCategories();
    // Products come before item types: FillItemTypes asks for the types of the selected product
    // and leaves its list empty when there is none.
    FillProducts();
    FillItemTypes();
    if (RunsRememberedChoices()) {
        OnProductChanged();
        RestoreLastSelections();
    }
    ReadSelections();

    // Without a usable stored place the window stays where it is and becomes one pixel wider, so
    // 600 turns into 601.
    if (!RestorePlacement()) {
        const ui::Rect place = GetWindowRect();
        MoveWindow(place.left, place.top, place.Width() + 1, place.Height());
    }
    // A first size from the template, or one kept by an earlier version,
    // may be too narrow for the header.
    GrowToFitHeader();
    LayoutChildren();

    // Copying comes after the remembered choices, so the source item's values replace them
    // wherever the lists offer them.
    if (copy_source_ != nullptr) {
        SetWindowText(ui::Resources::String(kStringCopyItemCaption));
        CopyFromSourceItem();
    }

    UpdateOKButton();
    OrderTabStops();
    SetCursorShape(ui::CursorShape::Arrow);
    Invalidate();
    ui::PostMessage(this, kMsgFocusSummary, 0, 0);
    // Filling the fields above counts as a change, for instance through OnProductChanged. The
    // marks are therefore cleared last; cleared earlier, an untouched dialog would ask its
    // question on Cancel.
    modified_ = false;
    description_.SetChanged(false);
    steps_.SetChanged(false);
    attachments_.SetModified(false);
    opened_ = true;
    return result;
}

bool CAddItemDialog::CreateTabControls() {
    bool created = true;
    const ui::Font dialog_font = GetFont();
    const ui::Font* font = dialog_font.IsNull() ? nullptr : &dialog_font;
    auto create = [&](CNativeDisplayControl& control, int32_t id) {
        // Create stands before the && so that a control is still created after an earlier one
        // failed; the result is true only when all three succeeded.
        created = control.Create(&tabs_, id) && created;
        if (font != nullptr) {
            control.SetFontHeight(font, kLargeFontHeight);
        }
    };
    for (CAddItemTextEditor* editor : {&description_, &steps_}) {
        editor->SetOwnerFrame(frame_);
        editor->SetMainFrame(&text_frame_);
        editor->SetBorder(false);
    }
    create(description_, kItemDescription);
    create(steps_, kItemStepsToReproduce);
    attachments_.SetMainFrame(frame_);
    attachments_.SetEmbedded(false);
    create(attachments_, kItemAttachments);
    return created;
}

// Appends a tab at the end by using the current count as its position. A title missing from the
// resources gives no tab and false.
bool CAddItemDialog::AddTab(ui::Window* control, int32_t title_id) {
    const CBrixString title = ui::Resources::String(title_id);
    return !title.IsEmpty() && tabs_.AddTab(control, title, tabs_.GetTabCount());
}

bool CAddItemDialog::AddTabs() {
    bool added = AddTab(&description_, kStringTabDescription);
    // The call comes before the earlier result for the same reason as in CreateTabControls: one
    // missing tab must not prevent the next.
    added = AddTab(&steps_, kStringTabStepsToReproduce) && added;
    added = AddTab(&attachments_, kStringTabAttachments) && added;
    SetCursorShape(ui::CursorShape::Wait);
    attachments_.LoadAttachments();
    return added;
}

// ---- Lists ----

int64_t CAddItemDialog::GetSelectedId(const CClientComboBox& list) {
    // Yields -1 for a list without a window or a selection. The blank category row also carries
    // -1, so callers can't tell the two apart and treat both as no choice.
    const int32_t index = list.IsWindow() ? list.GetCurSel() : -1;
    return index >= 0 ? list.GetItemData(index) : -1;
}

bool CAddItemDialog::SelectById(CClientComboBox& list, int64_t id) { return SelectEntryById(list, id); }

// Refreshes all six pointers at once from the rows now selected. The pointers refer to the frame's
// records and are not owned here. Without a frame they keep their former values.
void CAddItemDialog::ReadSelections() {
    if (frame_ == nullptr) {
        return;
    }
    product_ = frame_->FindProduct(GetSelectedId(product_list_));
    release_ = frame_->FindProductRelease(GetSelectedId(release_list_));
    target_ = frame_->FindProductRelease(GetSelectedId(target_list_));
    type_ = frame_->FindItemType(GetSelectedId(type_list_));
    priority_ = frame_->FindItemPriority(GetSelectedId(priority_list_));
    category_ = frame_->FindItemCategory(GetSelectedId(category_list_));
}

void CAddItemDialog::FillProducts() {
    product_list_.ResetContent();
    if (frame_ == nullptr) {
        return;
    }
    for (CClientDataProduct* p = frame_->GetFirstProduct(); p != nullptr; p = frame_->GetNextProduct()) {
        // Offers a product only when it is active, has a workflow schema (an id other than -1) and
        // gives the user full rights. Dropping a test would let the user choose a product this
        // dialog otherwise withholds.
        if (p->ProductActive && p->WorkflowSchemaID != -1 && frame_->HasFullRightsOnProduct(p->ID)) {
            // The id is attached to the row AddString reports, so it stays with its name wherever
            // the list put that row.
            product_list_.SetItemData(product_list_.AddString(p->Name), p->ID);
        }
    }
    frame_->EndProductIteration();
    if (product_list_.GetCount() > 0) {
        product_list_.SetCurSel(0);
    }
    // FillReleases reads the product selection itself, so the first product must be selected
    // before this point. The ReadSelections that follows picks up the releases which these calls
    // select.
    FillReleases(release_list_, true, false);
    FillReleases(target_list_, true, false);
    ReadSelections();
}

// Fills one list with the active releases of the selected product. With refill the shared
// releases_ is rebuilt from the frame; without it the releases found last time are used again.
// Returns false, leaving the list empty, when there is no product or no active release.
bool CAddItemDialog::FillReleases(CClientComboBox& list, bool refill, bool blank) {
    ReadSelections();
    list.ResetContent();
    if (refill) {
        releases_.clear();
        // With a null frame r starts as null, so the loop ends before its step could use the
        // frame.
        for (CClientDataProductRelease* r = frame_ != nullptr ? frame_->GetFirstProductRelease() : nullptr;
             r != nullptr; r = frame_->GetNextProductRelease()) {
            if (r->Active && product_ != nullptr && r->ProductID == product_->ID) {
                releases_.push_back(r);
            }
        }
        if (frame_ != nullptr) {
            frame_->EndProductReleaseIteration();
        }
    }
    if (product_ == nullptr || releases_.empty()) {
        return false;
    }
    RefillReleaseControl(list, blank);
    return true;
}

// Shows releases_ as it stands, without asking the frame. The optional blank row carries -1, the
// value GetSelectedId gives for no choice, and is added before the releases. The first row becomes
// the selection when there is one.
void CAddItemDialog::RefillReleaseControl(CClientComboBox& list, bool blank) {
    list.ResetContent();
    if (blank) {
        list.SetItemData(list.AddString(CBrixString(" ")), -1);
    }
    for (const CClientDataProductRelease* release : releases_) {
        list.SetItemData(list.AddString(release->Version), release->ID);
    }
    if (list.GetCount() > 0) {
        list.SetCurSel(0);
    }
}

// Lists the types the chosen product allows, asked from the client interface on each call.
// ReadSelections runs first so that the question concerns the product now selected and not the
// previous one.
void CAddItemDialog::FillItemTypes() {
    ReadSelections();
    type_list_.ResetContent();
    if (product_ == nullptr || frame_ == nullptr) {
        return;
    }
    CBrixOptimizedMap types;
    frame_->GetClientInterface()->GetProductItemTypes(product_->ID, types);
    for (void* value = types.GetFirst(); value != nullptr; value = types.GetNext()) {
        // The records in the map are owned by this loop, and each is deleted at the end of its
        // pass. Only the id is used: name and row come from the frame's own type, and an id
        // unknown to the frame adds no row.
        std::unique_ptr<CClientDataItemType> returned(static_cast<CClientDataItemType*>(value));
        if (const CClientDataItemType* type = frame_->FindItemType(returned->ID)) {
            type_list_.SetItemData(type_list_.AddString(type->Name), type->ID);
        }
    }
    // The map now holds pointers to deleted records, so it is emptied without being read again.
    types.ResetCursor();
    types.RemoveAll();
    if (type_list_.GetCount() > 0) {
        type_list_.SetCurSel(0);
    }
}

void CAddItemDialog::FillPriorities() {
    priority_list_.ResetContent();
    if (frame_ == nullptr) {
        return;
    }
    for (CClientDataItemPriority* p = frame_->GetFirstItemPriority(); p != nullptr;
         p = frame_->GetNextItemPriority()) {
        priority_list_.SetItemData(priority_list_.AddString(p->Name), p->ID);
    }
    frame_->EndItemPriorityIteration();
    if (priority_list_.GetCount() > 0) {
        priority_list_.SetCurSel(0);
    }
}

void CAddItemDialog::FillCategories() {
    category_list_.ResetContent();
    // Looks for a first category to learn whether there are any. With none the list stays empty,
    // without even the blank row. Both outcomes end this iteration, and the loop below starts a
    // new one.
    if (frame_ == nullptr || frame_->GetFirstItemCategory() == nullptr) {
        if (frame_ != nullptr) {
            frame_->EndItemCategoryIteration();
        }
        return;
    }
    frame_->EndItemCategoryIteration();
    // A blank first: an item need not have a category.
    category_list_.SetItemData(category_list_.AddString(CBrixString(" ")), -1);
    for (CClientDataItemCategory* c = frame_->GetFirstItemCategory(); c != nullptr;
         c = frame_->GetNextItemCategory()) {
        category_list_.SetItemData(category_list_.AddString(c->Name), c->ID);
    }
    frame_->EndItemCategoryIteration();
    // Needs no count test, unlike the other lists, because the blank row is always there by now.
    category_list_.SetCurSel(0);
}

// Counts inactive releases too, which FillReleases leaves out. A product with only inactive ones
// therefore gets an empty release list but not the message that it has no releases. The search
// stops at the first match, and -1 or a null frame gives false.
bool CAddItemDialog::ProductHasReleases(int64_t product_id) {
    if (frame_ == nullptr || product_id == -1) {
        return false;
    }
    bool found = false;
    for (CClientDataProductRelease* r = frame_->GetFirstProductRelease(); r != nullptr && !found;
         r = frame_->GetNextProductRelease()) {
        found = r->ProductID == product_id;
    }
    frame_->EndProductReleaseIteration();
    return found;
}

// Rebuilds what depends on the product: releases first, then types. The last ReadSelections is
// needed because FillItemTypes selects a row after its own reading, and type_ would otherwise
// still be the previous product's type.
void CAddItemDialog::OnProductChanged() {
    FillReleases(release_list_, true, false);
    FillReleases(target_list_, true, false);
    ReadSelections();
    FillItemTypes();
    ReadSelections();
    modified_ = true;
    // Assumed true until the check below. With no product it stays true, which does no harm to the
    // OK rule, since CanSubmit tests product_ separately.
    product_has_releases_ = true;
    if (product_ != nullptr && !ProductHasReleases(product_->ID)) {
        // The frame needs no test here: ReadSelections sets product_ only when there is one.
        frame_->ShowMessageBox(this, FormatMessageText(kStringNoProductReleases, product_->Name),
                               ui::MB_ICONERROR);
        product_has_releases_ = false;
    }
    UpdateOKButton();
}

void CAddItemDialog::RestoreLastSelections() {
    CClientOptions* options = frame_ != nullptr ? frame_->GetClientOptions() : nullptr;
    if (options == nullptr) {
        return;
    }
    // An option never stored reads as no choice: 0 is a real id.
    auto remembered = [options](int32_t option) {
        int64_t id = -1;
        return options->GetLargeInteger(option, &id) ? id : -1;
    };
    // The product must be restored first. The release and type lists are rebuilt for it, and a
    // rebuild selects the first row, so a release chosen before it would be lost.
    SelectById(product_list_, remembered(kClientOptionAddItemLastValue73));
    FillReleases(release_list_, true, false);
    FillReleases(target_list_, true, false);
    ReadSelections();
    FillItemTypes();
    SelectById(release_list_, remembered(kClientOptionAddItemLastValue74));
    SelectById(target_list_, remembered(kClientOptionAddItemLastValue169));
    SelectById(type_list_, remembered(kClientOptionAddItemLastValue70));
    SelectById(priority_list_, remembered(kClientOptionAddItemLastValue71));
    SelectById(category_list_, remembered(kClientOptionAddItemLastValue72));
    ReadSelections();
}

void CAddItemDialog::SaveLastSelections() {
    CClientOptions* options = frame_ != nullptr ? frame_->GetClientOptions() : nullptr;
    if (options == nullptr) {
        return;
    }
    if (type_ != nullptr) options->SetAddItemLastValue70(type_->ID);
    if (priority_ != nullptr) options->SetAddItemLastValue71(priority_->ID);
    // The category is stored even when there is none, as -1, so that a cleared category replaces
    // the one remembered before. The other choices are written only when made and otherwise leave
    // the stored value alone.
    options->SetAddItemLastValue72(category_ != nullptr ? category_->ID : -1);
    if (product_ != nullptr) options->SetAddItemLastValue73(product_->ID);
    if (release_ != nullptr) options->SetAddItemLastValue74(release_->ID);
    if (target_ != nullptr) options->SetAddItemLastValue169(target_->ID);
}

// ---- Rules ----

bool CAddItemDialog::CanSubmit() {
    // The whole rule for OK: product, release, type and priority chosen, a summary, a description
    // with content, and a product that has releases. Target release, category, steps, hours and
    // due date may be left out. UpdateOKButton shows the result, and OnOK tests it again.
    return product_ != nullptr && release_ != nullptr && type_ != nullptr && priority_ != nullptr &&
           !summary_.GetText().IsEmpty() && description_.HasContent() && product_has_releases_;
}

void CAddItemDialog::UpdateOKButton() {
    if (ui::Window* ok = GetDlgItem(ui::IDOK)) {
        ok->EnableWindow(CanSubmit());
    }
}

// Copies the fields into item_, which AddItem then sends. The image layouts are not set here:
// SavePictures adds them once the pictures are uploaded. False means that nothing may be sent.
bool CAddItemDialog::GatherItem() {
    if (frame_ == nullptr || !CanSubmit() || product_ == nullptr || release_ == nullptr ||
        type_ == nullptr || priority_ == nullptr) {
        return false;
    }
    item_.Summary = summary_.GetText();
    item_.Description = description_.GetText();
    item_.DescriptionTL = description_.GetEditControl().GetFormattingString();
    item_.StepsToReproduce = steps_.GetText();
    item_.StepsToReproduceTL = steps_.GetEditControl().GetFormattingString();
    item_.ProductID = product_->ID;
    item_.ProductReleaseID = release_->ID;
    if (target_ != nullptr) {
        item_.TargetProductReleaseID = target_->ID;
    }
    item_.CreationUserID = frame_->GetLoggedInUserId();
    item_.ItemTypeID = type_->ID;
    item_.ItemPriorityID = priority_->ID;
    item_.EstimatedHours = hours_.GetValue();
    item_.ItemCategoryID = category_ != nullptr ? category_->ID : -1;
    // Moves the picked date to the end of its day, so an item due on Friday is not overdue on
    // Friday morning.
    item_.DueDate = EndOfDay(due_date_.GetTime());
    return item_.HasRequiredFields();
}

// The editors and attachments keep their own marks of change, and modified_ covers the rest.
// OnCancel asks its question on this answer.
bool CAddItemDialog::IsModified() {
    return modified_ || attachments_.IsModified() || description_.IsChanged() || steps_.IsChanged();
}

void CAddItemDialog::OnContentChanged() {
    modified_ = true;
    UpdateOKButton();
}

// ---- Messages ----

bool CAddItemDialog::OnCommand(int32_t id, int32_t code) {
    if (code == ui::CBN_SELCHANGE) {
        switch (id) {
        case kItemProductList:
            // The product already chosen keeps the releases and type chosen
            // for it.
            if (GetSelectedId(product_list_) != (product_ != nullptr ? product_->ID : -1)) {
                // A null product compares as -1, so the first real choice counts as a change.
                // Refilling on an unchanged product would reset both releases and the type to
                // their first rows.
                OnProductChanged();
            }
            return true;
        case kItemReleaseList:
        case kItemTargetReleaseList:
        case kItemTypeList:
        case kItemPriorityList:
        case kItemCategoryList:
            // The pointers are refreshed first because OnContentChanged updates OK, and CanSubmit
            // looks at the pointers and not at the lists.
            ReadSelections();
            OnContentChanged();
            return true;
        default:
            break;
        }
    }
    return CClientResizableDialog::OnCommand(id, code);
}

int64_t CAddItemDialog::OnMessage(uint32_t message, uint64_t w, int64_t l) {
    if (message == ui::kMsgEditFieldChanged) {
        OnEditFieldChanged(static_cast<int32_t>(w));
        return 0;
    }
    if (message == kMsgFocusSummary) {
        // A request of the opening may let this in before the opening has
        // ended (and filled the fields): it waits until the dialog shows.
        if (!IsWindowVisible()) {
            // Posts the message again instead of waiting here, so the opening can go on; it comes
            // round until the window is visible.
            PostMessage(kMsgFocusSummary, 0, 0);
            return 0;
        }
        OnInitialFocus();
        OfferDraft();
        return 0;
    }
    return CClientResizableDialog::OnMessage(message, w, l);
}

// For the summary the OK button is left to CapitalizeSummary, which updates it after any change of
// its own to the text.
void CAddItemDialog::OnEditFieldChanged(int32_t id) {
    modified_ = true;
    if (id == kItemSummary) {
        CapitalizeSummary();
    } else {
        UpdateOKButton();
    }
}

void CAddItemDialog::CapitalizeSummary() {
    // Setting the text below can report another edit of the summary and lead back here. The flag
    // makes that inner call return at once, and the outer call still updates OK.
    if (capitalising_) {
        return;
    }
    capitalising_ = true;
    modified_ = true;
    const CBrixString text = summary_.GetText();
    if (!text.IsEmpty()) {
        const CBrixString first = text.Mid(0, 0);
        CBrixString upper = first;
        upper.MakeUpper();
        if (upper != first) {
            summary_.SetText(upper + text.Mid(1));
            summary_.Invalidate();
        }
    }
    UpdateOKButton();
    capitalising_ = false;
}

void CAddItemDialog::FocusSummary() {
    if (summary_.IsWindow()) {
        summary_.SetFocus();
    }
}

// ---- Copy mode ----

void CAddItemDialog::LoadEditor(CAddItemTextEditor& editor, int64_t owner_id, const CBrixString& text,
                                const CBrixString& formatting, const CBrixString& layout) {
    ShowRichTextParts(editor, RichTextParts{text, formatting, layout}, owner_id, -1);
}

// Needs copy_source_ to be set, which OnInitDialog checks before the call. The lists must already
// be filled, since a choice is made by finding the source's id among their rows.
void CAddItemDialog::CopyFromSourceItem() {
    const CClientDataItem& source = *copy_source_;
    summary_.SetText(source.Summary);
    LoadEditor(description_, source.ID, source.Description, source.DescriptionTL, source.DescriptionIL);
    LoadEditor(steps_, source.ID, source.StepsToReproduce, source.StepsToReproduceTL,
               source.StepsToReproduceIL);
    due_date_.SetTime(source.DueDate);
    hours_.SetValue(source.EstimatedHours);
    // A product that is inactive or closed to the user isn't in the list. Then the current product
    // and its releases stay, while type, priority and category are still looked for. When it is
    // found, the dependent lists are rebuilt before their ids are selected.
    if (SelectById(product_list_, source.ProductID)) {
        FillReleases(release_list_, true, false);
        FillReleases(target_list_, true, false);
        FillItemTypes();
        SelectById(release_list_, source.ProductReleaseID);
        SelectById(target_list_, source.TargetProductReleaseID);
    }
    SelectById(type_list_, source.ItemTypeID);
    SelectById(priority_list_, source.ItemPriorityID);
    SelectById(category_list_, source.ItemCategoryID);
    ReadSelections();
}

// ---- Tabs ----

void CAddItemDialog::OnTabSelected(CTabControlTab* tab) {
    if (tab == nullptr) {
        return;
    }
    // The attachments tab is recognised by its caption, ignoring case, and the editors by the
    // class of their window. An editor passes the focus on to its inner edit control, where typing
    // goes.
    if (tab->GetCaption().CompareNoCase(ui::Resources::String(kStringTabAttachments)) == 0) {
        attachments_.SetFocus();
    } else if (auto* editor = dynamic_cast<CTextEditor*>(tab->GetWindow())) {
        editor->SetFocusToEditControl();
    }
}

// The focus may be on the editor itself or on the edit control inside it, so both are compared. No
// focus at all gives false.
bool CAddItemDialog::IsFocusInEditor(CTextEditor& editor) {
    const ui::Window* focus = ui::Window::GetFocus();
    return focus != nullptr && (focus == &editor || focus == &editor.GetEditControl());
}

bool CAddItemDialog::HandlesTab() { return !IsFocusInEditor(description_) && !IsFocusInEditor(steps_); }

void CAddItemDialog::RemoveSelectedAttachments() {
    if (frame_ == nullptr || attachments_.GetAttachments().empty()) {
        return;
    }
    // The selected rows are collected first and removed after the question, so the display isn't
    // changed while it is being walked through, and a No leaves everything as it was.
    std::vector<CAttachmentsControlDisplayEntry*> rows;
    attachments_.GetDisplay().ForEachSelectedEntry([&rows](CColumnViewControlEntry* entry) {
        if (auto* row = dynamic_cast<CAttachmentsControlDisplayEntry*>(entry)) {
            rows.push_back(row);
        }
        return false;
    });
    if (rows.empty()) {
        return;
    }
    const CBrixString question = DeleteQuestion(
        kStringDeleteItemAttachmentQuestion,
        rows.front()->GetColumnText(CAttachmentsControlDisplay::kFileName),
        kStringDeleteItemAttachmentsQuestion, rows.size());
    if (frame_->ShowMessageBox(this, question, kQuestionStyle) != ui::IDYES) {
        return;
    }
    // Rows are removed one by one, but the display is rebuilt once at the end. Marking the change
    // afterwards makes Cancel ask before the removal is lost.
    for (CAttachmentsControlDisplayEntry* row : rows) {
        attachments_.RemoveAttachment(row);
    }
    attachments_.GetDisplay().RebuildDisplayList();
    attachments_.Redraw();
    attachments_.SetModified(true);
    OnContentChanged();
}

// ---- Saving ----

ItemUpdateContext CAddItemDialog::MakeUploadContext() {
    // Nothing is stored with a new item yet: every picture and file is new.
    ItemUpdateContext context;
    // The context holds pointers to this dialog and its members and must not outlive it. OnOK has
    // added item_ before this is used.
    context.frame = frame_;
    context.owner = this;
    context.item = &item_;
    context.attachments = &attachments_;
    return context;
}

bool CAddItemDialog::UploadNewPictures(CAddItemTextEditor& editor) {
    if (frame_ == nullptr) {
        return false;
    }
    ItemUpdateContext context = MakeUploadContext();
    return UploadNewEditorPictures(context, editor.GetEditControl(), -1);
}

bool CAddItemDialog::SavePictures() {
    // Both uploads run before the test: joined by ||, a success in the description would skip the
    // pictures in the steps.
    const bool description = UploadNewPictures(description_);
    const bool steps = UploadNewPictures(steps_);
    if (!description && !steps) {
        return false;
    }
    // The layouts are read after the upload and stored by a second call, as the item was added
    // without them. The frame exists here, since with a null one both uploads return false.
    item_.DescriptionIL = description_.GetEditControl().GetImageLayoutText();
    item_.StepsToReproduceIL = steps_.GetEditControl().GetImageLayoutText();
    return frame_->GetClientInterface()->UpdateItem(item_, false) == 0;
}

bool CAddItemDialog::UploadAttachments() {
    if (frame_ == nullptr || attachments_.GetAttachments().empty()) {
        return false;
    }
    ItemUpdateContext context = MakeUploadContext();
    return UploadNewAttachments(context);
}

void CAddItemDialog::OnOK() {
    if (frame_ == nullptr || !CanSubmit() || product_ == nullptr || !GatherItem()) {
        return;
    }
    // Saved before the server is asked, so the choices are remembered even when it refuses the
    // item.
    SaveLastSelections();
    SetCursorShape(ui::CursorShape::Wait);
    frame_->SetStatusTextById(kStringAddingItem);
    CClientInterface* client = frame_->GetClientInterface();
    const int32_t result = client->AddItem(item_);
    if (result == 0) {
        // Reads the stored record back under the id item_ has after AddItem. SavePictures later
        // sends this whole record with UpdateItem, so it has to be complete before the uploads
        // begin.
        client->GetItem(item_.ID, item_);
        UploadAttachments();
        SavePictures();
    }
    frame_->ClearStatusText();
    SetCursorShape(ui::CursorShape::Arrow);
    if (result == 0) {
        PrepareClose();
        CloseWithOK();
        return;
    }
    // The dialog stays open on a failure, with its fields intact. A result of 3, for example,
    // shows the text about missing rights and then also calls OnRightsRefused; 2 shows only that
    // the item exists.
    const int32_t message = result == kAddItemExists     ? kStringItemExists
                            : result == kAddItemNoRights ? kStringNoRightsToAddItem
                                                         : kStringAddItemFailed;
    frame_->ShowMessageBox(this, FormatMessageText(message, product_->Name), ui::MB_ICONERROR);
    if (result == kAddItemNoRights) {
        frame_->OnRightsRefused();
    }
    FocusSummary();
}

// Both ways of closing, OK and Cancel, pass through here. It must run before the window goes,
// because SavePlacement stores nothing without one.
void CAddItemDialog::PrepareClose() {
    SavePlacement();
    releases_.clear();
}

void CAddItemDialog::OnCancel() {
    // Asks only a logged-in user with changes; otherwise the dialog closes at once. Any answer but
    // Yes keeps it open, and No is the default button, so a stray Enter loses nothing.
    if (frame_ != nullptr && frame_->IsLoggedIn() && IsModified() &&
        frame_->ShowMessageBox(this, ui::Resources::String(GetCloseQuestion()), kQuestionStyle) !=
            ui::IDYES) {
        return;
    }
    PrepareClose();
    CClientResizableDialog::OnCancel();
}

int32_t CAddItemDialog::GetHelpTopic() const { return copy_source_ != nullptr ? kHelpCopyItem : kHelpAddItem; }

void CAddItemDialog::OnHelp() {
    if (frame_ != nullptr) {
        frame_->ShowHelpTopic(GetHelpTopic());
    }
    Invalidate();
}

// ---- Placement and layout ----

int32_t CAddItemDialog::GetPlacementOption() const {
    // The edit template remembers its place apart from the rest; every other template shares the
    // option of the add dialog.
    return GetTemplateId() == kDialogEditItem ? kClientOptionEditItemDialogPosition
                                              : kClientOptionAddItemDialogPosition;
}

bool CAddItemDialog::SavePlacement() {
    CClientOptions* options = frame_ != nullptr ? frame_->GetClientOptions() : nullptr;
    if (options == nullptr || !IsWindow()) {
        return false;
    }
    const ui::Rect place = GetWindowRect();
    return options->SetWindowPosition(GetPlacementOption(), place.left, place.top, place.Width(),
                                      place.Height());
}

// Reads back what SavePlacement stored: position and size, not corners. Left 100 and width 600
// give a right edge of 700. A width or height of zero or less counts as nothing stored, and false
// makes OnInitDialog use its fallback.
bool CAddItemDialog::RestorePlacement() {
    CClientOptions* options = frame_ != nullptr ? frame_->GetClientOptions() : nullptr;
    int32_t left = 0, top = 0, width = 0, height = 0;
    if (options == nullptr ||
        !options->GetWindowPosition(GetPlacementOption(), &left, &top, &width, &height) || width <= 0 ||
        height <= 0) {
        return false;
    }
    return ui::MoveWindowOntoWorkArea(*this, ui::Rect{left, top, left + width, top + height});
}

std::vector<ItemDialogHeaderGroup> CAddItemDialog::GetHeaderGroups() {
    // Each row pairs a label with the control beside it. The order fixes the place on screen as
    // well as the tab order, so a row added or moved here needs no change in the methods that read
    // it.
    return {
        {kStringGroupItem,
         {{kStringItemType, &type_list_}, {kStringItemPriority, &priority_list_},
          {kStringItemCategory, &category_list_}}},
        {kStringDialogGroupProduct,
         {{kStringItemProduct, &product_list_}, {kStringItemRelease, &release_list_},
          {kStringItemTargetRelease, &target_list_}}},
        {kStringGroupScopeOfWork,
         {{kStringItemDueDate, &due_date_}, {kStringItemEstimatedHours, &hours_}}},
    };
}

// The widest label of the group sets the column for all its rows, so their controls line up:
// labels of 40, 55 and 62 pixels give 62 plus the gap.
int32_t CAddItemDialog::GetLabelColumn(const ItemDialogHeaderGroup& group) {
    int32_t widest = 0;
    for (const ItemDialogHeaderRow& row : group.rows) widest = std::max(widest, header_.GetLabelWidth(row.label));
    return widest + kLabelGap;
}

int32_t CAddItemDialog::GetMinGroupWidth() {
    int32_t width = 0;
    for (const ItemDialogHeaderGroup& group : GetHeaderGroups()) {
        // Mirrors PlaceGroupControl, which takes the label column and one spacing on either side
        // of the field from the group's width. The largest result is used because LayoutChildren
        // makes all groups equally wide.
        width = std::max(width, kSpacing + GetLabelColumn(group) + kMinFieldWidth + kSpacing);
    }
    return width;
}

void CAddItemDialog::GrowToFitHeader() {
    const ui::Rect client = GetClientRect();
    // The width the window needs besides the header: a client area of 620 with a layout area of
    // 600 adds 20. The present height is passed on unchanged.
    const int32_t beside_header = client.Width() - GetLayoutRect().Width();
    GrowToFit(beside_header + header_.GetWidthForGroups(GetMinGroupWidth()), client.Height());
}

bool CAddItemDialog::PlaceGroupControl(ui::Window* control, const ui::Rect& group, int32_t label_column,
                                       int32_t row) {
    if (control == nullptr || !control->IsWindow()) {
        return false;
    }
    // The group's rectangle is relative to the header panel, but the control is moved in the
    // dialog's coordinates, so the panel's origin is added. With the panel at 10, a group at 5 and
    // a label column of 70, the field starts at 85 plus the spacing.
    const ui::Rect panel = header_.GetWindowRect();
    ui::Point origin{panel.left, panel.top};
    ScreenToClient(origin);
    const int32_t left = origin.x + group.left + label_column + kSpacing;
    const int32_t right = origin.x + group.right - kSpacing;
    const int32_t top = origin.y + group.top + GetGroupRowStart() + row * kRowHeight;
    control->MoveWindow(left, top, std::max(right - left, 1), kRowControlHeight);
    // The control lies over the header panel, which would cover it if it were higher in the window
    // order.
    control->BringWindowToTop();
    return true;
}

void CAddItemDialog::PlaceHeaderRows() {
    const std::vector<ItemDialogHeaderGroup> groups = GetHeaderGroups();
    for (size_t g = 0; g < groups.size(); ++g) {
        const CViewHeaderPanelGroup* group = header_.GetGroupAt(static_cast<int32_t>(g));
        if (group == nullptr) {
            continue;
        }
        for (size_t r = 0; r < groups[g].rows.size(); ++r) {
            PlaceGroupControl(groups[g].rows[r].control, group->GetRect(), GetLabelColumn(groups[g]),
                              static_cast<int32_t>(r));
        }
    }
}

void CAddItemDialog::DrawGroupLabels(ui::DC& dc) {
    const std::vector<ItemDialogHeaderGroup> groups = GetHeaderGroups();
    for (size_t g = 0; g < groups.size(); ++g) {
        const CViewHeaderPanelGroup* group = header_.GetGroupAt(static_cast<int32_t>(g));
        if (group == nullptr) {
            continue;
        }
        const ui::Rect& rect = group->GetRect();
        for (size_t r = 0; r < groups[g].rows.size(); ++r) {
            // Centred on the row's control, which is about 20 pixels high.
            const int32_t y = rect.top + GetGroupRowStart() + static_cast<int32_t>(r) * kRowHeight + 3;
            header_.DrawStringIdLabel(dc, groups[g].rows[r].label, y, rect.left + kSpacing, kLabelColour);
        }
    }
}

void CAddItemDialog::OrderTabStops() {
    std::vector<ui::Window*> order;
    for (const ItemDialogHeaderGroup& group : GetHeaderGroups()) {
        for (const ItemDialogHeaderRow& row : group.rows) {
            order.push_back(row.control);
        }
    }
    order.push_back(&summary_);
    order.push_back(&tabs_);
    const std::vector<int32_t> from_right = GetButtonsFromRight();
    // The button list runs from right to left, so it is walked backwards to let Tab move from left
    // to right. Help comes last.
    for (auto id = from_right.rbegin(); id != from_right.rend(); ++id) {
        order.push_back(GetDlgItem(*id));
    }
    order.push_back(GetDlgItem(ui::ID_HELP));
    ui::Window::SetTabOrder(order);
}

bool CAddItemDialog::LayoutChildren() {
    // A layout can be asked for before OnInitDialog has created everything; until these three
    // windows exist, nothing is moved.
    if (!summary_.IsWindow() || !tabs_.IsWindow() || !header_.IsWindow()) {
        return false;
    }
    const ui::Rect layout = GetLayoutRect();
    const ui::Rect content{layout.left + kSpacing, layout.top, layout.right - kSpacing, layout.bottom};

    // Takes back the inset of content, so the header spans the full layout width while the summary
    // keeps its margin on the right.
    header_.MoveWindow(content.left - kSpacing, content.top, content.Width() + 2 * kSpacing,
                       GetHeaderHeight());
    // The order matters: widths are set first, LayoutGroups then arranges the groups, and
    // PlaceHeaderRows reads their finished rectangles to position the fields.
    const int32_t group_width = header_.GetEvenGroupWidth();
    for (int32_t i = 0; i < header_.GetGroupCount(); ++i) {
        header_.GetGroupAt(i)->SetWidth(group_width);
    }
    header_.LayoutGroups();
    PlaceHeaderRows();
    header_.Invalidate();

    const int32_t header_bottom = content.top + GetHeaderHeight();
    if (ui::Window* label = GetDlgItem(kItemSummaryLabel)) {
        const ui::Rect rect = label->GetWindowRect();
        label->MoveWindow(kSpacing, header_bottom + 16, rect.Width(), rect.Height());
    }
    // Keeps the height the field already has, but at least 22 pixels; the tabs below are placed
    // from the same value.
    const int32_t summary_height = std::max(summary_.GetWindowRect().Height(), 22);
    summary_.MoveWindow(67, header_bottom + kSpacing, std::max(content.right - 67, 1), summary_height);

    // The buttons from the right: Help 24 pixels in, then the others.
    int32_t right = layout.right - 24;
    // A starting value that counts only when no button exists; otherwise each button placed below
    // replaces it with its own top.
    int32_t buttons_top = layout.bottom - kSpacing;
    std::vector<int32_t> order{ui::ID_HELP};
    for (int32_t id : GetButtonsFromRight()) {
        order.push_back(id);
    }
    for (int32_t id : order) {
        ui::Window* button = GetDlgItem(id);
        if (button == nullptr) {
            continue;
        }
        const ui::Rect rect = button->GetWindowRect();
        buttons_top = layout.bottom - kSpacing - rect.Height();
        button->MoveWindow(right - rect.Width(), buttons_top, rect.Width(), rect.Height());
        // Moves the right edge past the button just placed. With a layout 800 wide, Help ends at
        // 776; if it is 75 wide it starts at 701, and the next one ends a spacing before that.
        // Missing buttons leave no gap.
        right -= rect.Width() + kSpacing;
    }

    const int32_t tabs_top = header_bottom + kSpacing + summary_height + kSpacing;
    // The tabs take the height left, ending 24 pixels above the last button placed: with buttons
    // at 500 and tabs from 200 that is 276. In a window too low for that, the height stays at 1
    // and never turns negative.
    tabs_.MoveWindow(content.left - kSpacing, tabs_top, content.Width() + 2 * kSpacing,
                     std::max(buttons_top - 24 - tabs_top, 1));
    tabs_.Relayout();
    Invalidate();
    return true;
}
