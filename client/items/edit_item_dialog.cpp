/*
 * Extends the add dialog to an existing item: it loads the item into the controls, adds tabs for
 * comments, questions, resolution, links and history, and saves through RunEditItemOk. Opening
 * keeps a baseline copy of the item and fills a context of pointers to the dialog's own members,
 * which the save then works on. Controls are created first, then loaded, then restricted by
 * rights, and the change flags are cleared last. The user selectors report into the chosen ids,
 * which reach the context only on OK.
 */
#include "client/items/edit_item_dialog.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>

#include "client/items/item_report.h"
#include "client/resources/item_detail_resource_ids.h"
#include "client/shell/main_frame.h"
#include "client_protocol/client_catalogue_records.h"
#include "client_protocol/client_interface.h"
#include "desktop/ui/toolkit_messages.h"
#include "foundation/text/brix_optimized_map.h"
#include "foundation/time/local_calendar.h"
#include "platform/ui/messages.h"
#include "platform/ui/resources.h"
#include "platform/ui/services.h"

namespace {

// Tabs are told apart by their caption, so the string id must be the one AddTabs gave the tab.
bool CaptionIs(const CTabControlTab& tab, int32_t string_id) {
    return tab.GetCaption().CompareNoCase(ui::Resources::String(string_id)) == 0;
}

void SetStaticText(CStaticText& field, const CBrixString& text) {
    CBrixString copy = text;
    field.SetTextA(copy.GetAnsi());
}

}  // namespace

CEditItemDialog::CEditItemDialog(CMainFrame* frame)
    : CAddItemDialog(frame, kDialogEditItem),
      resolution_(this),
      assigned_(this),
      resolving_(this) {
    BindControl(kItemTransitionList, &transition_list_);
}

CEditItemDialog::~CEditItemDialog() {
    // The children refer to the dialog's item: they let go first.
    links_.SetItem(nullptr);
    history_.SetItem(nullptr);
    comments_.SetItem(nullptr);
    // The callback captures this dialog, so it is cleared along with the item.
    comments_.SetOnModified(nullptr);
    questions_.SetItem(nullptr);
    questions_.SetOnModified(nullptr);
}

// The choice is only remembered here; item_ stays as it is, and OnOK passes the id on through the
// context.
void CEditItemDialog::SetChosenAssignedUser(int64_t id) {
    chosen_assigned_ = id;
    OnContentChanged();
}

void CEditItemDialog::SetChosenResolvingUser(int64_t id) {
    chosen_resolving_ = id;
    OnContentChanged();
}

// ---- Opening ----

bool CEditItemDialog::OnInitDialog() {
    const bool result = CAddItemDialog::OnInitDialog();
    // The frame supplies the cached records, the rights and the server interface, so nothing below
    // can run without it.
    if (frame_ == nullptr) {
        return result;
    }
    SetCursorShape(ui::CursorShape::Wait);
    // Takes the dialog's own font, or the general dialog font when none is set, and changes only
    // the quality.
    ui::LogFont texts = GetFont().IsNull() ? ui::GetDialogFont().GetLogFont() : GetFont().GetLogFont();
    texts.quality = ui::CLEARTYPE_QUALITY;
    ui::Font text_font;
    text_font.Create(texts);
    for (CStaticText* field : {&step_text_, &number_text_, &creator_text_}) {
        field->SetNotifyWindow(this);
        field->SetFontFrom(&text_font);
    }
    step_text_.Create(this, kItemCurrentStep);
    number_text_.Create(this, kItemNumber);
    creator_text_.Create(this, kItemCreator);
    // Values shown, not fields: Tab passes them by.
    for (CStaticText* field : {&step_text_, &number_text_, &creator_text_}) {
        field->ModifyStyle(ui::WS_TABSTOP, 0);
    }

    for (CEditItemUserFilterControlBase* selector :
         std::initializer_list<CEditItemUserFilterControlBase*>{&assigned_, &resolving_}) {
        selector->SetFrame(frame_);
        selector->Create(this, selector == &assigned_ ? kItemAssignedUser : kItemResolvingUser);
        if (!GetFont().IsNull()) {
            selector->SetFont(GetFont());
        }
        selector->SetInitialSize();
    }

    // Copied before LoadItem touches the controls, so it keeps the values the dialog was opened
    // with. KeepShownValuesAsStored compares against it on OK.
    baseline_ = item_;
    // The context holds plain pointers to members of this dialog and must not be used after it.
    // The values that depend on what the user entered are added in OnOK.
    context_.frame = frame_;
    context_.owner = this;
    context_.item = &item_;
    context_.baseline = &baseline_;
    context_.links = &links_;
    context_.attachments = &attachments_;
    context_.description = &description_;
    context_.steps = &steps_;
    context_.resolution = &resolution_;
    context_.comments = &comments_;
    context_.questions = &questions_;

    // Without edit rights the product list is cut down to the item's own product, and the types
    // are filled again to go with it.
    if (!frame_->CanEditItem(&item_)) {
        FillOwnProduct();
        FillItemTypes();
    }
    // LayoutChildren gives up while assigned_ has no window, so it is called once the selectors
    // exist.
    LayoutChildren();
    LoadItem();
    UpdateOKButton();
    // Comes after LoadItem and enables none of the lists, so a product and type locked there stay
    // locked.
    ApplyRights();
    OrderTabStops();
    SetCursorShape(ui::CursorShape::Arrow);

    if (open_at_comments_ || open_at_questions_) {
        // When both flags are set, the comments tab wins.
        ui::Window* page = open_at_comments_ ? static_cast<ui::Window*>(&comments_) : &questions_;
        const int32_t tab = tabs_.FindTabIdByWindow(page);
        tabs_.SelectTab(tab);
    }
    // Filling the controls can raise the change flags, so they are cleared at the end; otherwise
    // an item just opened could count as edited.
    modified_ = false;
    description_.SetChanged(false);
    steps_.SetChanged(false);
    resolution_.SetChanged(false);
    attachments_.SetModified(false);
    Invalidate();
    return result;
}

bool CEditItemDialog::CreateTabControls() {
    bool created = CAddItemDialog::CreateTabControls();
    const ui::Font dialog_font = GetFont();
    auto finish = [&](CNativeDisplayControl& control, int32_t id) {
        // Create stands left of && so that one failure does not keep the later controls from being
        // created; the result still ends up false.
        created = control.Create(&tabs_, id) && created;
        if (!dialog_font.IsNull()) {
            control.SetFontHeight(&dialog_font, kLargeFontHeight);
        }
    };
    comments_.SetMainFrame(frame_);
    comments_.SetTextEditFrame(&text_frame_);
    comments_.SetItem(&item_);
    comments_.SetOnModified([this] { OnContentChanged(); });
    finish(comments_, kItemComments);
    questions_.SetMainFrame(frame_);
    questions_.SetTextEditFrame(&text_frame_);
    questions_.SetItem(&item_);
    questions_.SetOnModified([this] { OnContentChanged(); });
    finish(questions_, kItemQuestions);
    resolution_.SetOwnerFrame(frame_);
    resolution_.SetMainFrame(&text_frame_);
    resolution_.SetBorder(false);
    finish(resolution_, kItemResolution);
    links_.SetMainFrame(frame_);
    finish(links_, kItemLinks);
    history_.SetMainFrame(frame_);
    finish(history_, kItemHistory);
    return created;
}

bool CEditItemDialog::AddTabs() {
    bool added = CAddItemDialog::AddTabs();
    // As in CreateTabControls, the call comes first so that every tab is tried even after a
    // failure.
    added = AddTab(&comments_, kStringTabComments) && added;
    added = AddTab(&questions_, kStringTabQuestions) && added;
    added = AddTab(&resolution_, kStringTabResolution) && added;
    added = AddTab(&links_, kStringTabLinks) && added;
    added = AddTab(&history_, kStringTabHistory) && added;
    return added;
}

std::vector<ItemDialogHeaderGroup> CEditItemDialog::GetHeaderGroups() {
    return {
        {kStringGroupItem,
         {{kStringItemNumber, &number_text_}, {kStringItemType, &type_list_},
          {kStringItemPriority, &priority_list_}, {kStringItemCategory, &category_list_}}},
        {kStringDialogGroupProduct,
         {{kStringItemProduct, &product_list_}, {kStringItemRelease, &release_list_},
          {kStringItemTargetRelease, &target_list_}}},
        {kStringGroupScopeOfWork,
         {{kStringItemDueDate, &due_date_}, {kStringItemEstimatedHours, &hours_}}},
        {kStringDialogGroupUser,
         {{kStringItemCreatedBy, &creator_text_}, {kStringItemAssignedTo, &assigned_},
          {kStringItemResolvedBy, &resolving_}}},
        {kStringGroupWorkflow,
         {{kStringItemCurrentStep, &step_text_}, {kStringItemTransition, &transition_list_}}},
    };
}

// Lists the item's product alone, and only if it is active and has a workflow schema. Otherwise
// the list stays empty here, and EnsureProductListed adds the product during LoadItem without
// those conditions.
void CEditItemDialog::FillOwnProduct() {
    product_list_.ResetContent();
    const CClientDataProduct* product = frame_->FindProduct(item_.ProductID);
    if (product != nullptr && product->ProductActive && product->WorkflowSchemaID != -1) {
        product_list_.SetItemData(product_list_.AddString(product->Name), product->ID);
        product_list_.SetCurSel(0);
    }
    FillReleases(release_list_, true, false);
    ReadSelections();
}

void CEditItemDialog::EnsureProductListed(int64_t product_id) {
    const CClientDataProduct* product = frame_->FindProduct(product_id);
    // SelectById doubles as the test for presence: a listed product is selected on the way out.
    // One appended below is not selected, so the caller selects it afterwards.
    if (product == nullptr || SelectById(product_list_, product_id)) {
        return;
    }
    product_list_.SetItemData(product_list_.AddString(product->Name), product->ID);
}

// Makes sure the item's own release can be shown even when the normal fill left it out. An id of
// -1, a release not cached or one already in the list changes nothing.
void CEditItemDialog::EnsureReleaseListed(CClientComboBox& list, int64_t release_id) {
    const CClientDataProductRelease* release =
        release_id != -1 ? frame_->FindProductRelease(release_id) : nullptr;
    if (release == nullptr) {
        return;
    }
    for (int32_t i = 0; i < list.GetCount(); ++i) {
        if (list.GetItemData(i) == release_id) {
            return;
        }
    }
    std::vector<const CClientDataProductRelease*>& releases = GetReleases();
    // The shared vector can hold a release that this list does not show, so it is searched
    // separately to avoid a duplicate.
    if (std::none_of(releases.begin(), releases.end(),
                     [release_id](const CClientDataProductRelease* r) { return r->ID == release_id; })) {
        releases.push_back(release);
    }
    // Versions are ordered as text, so 10.0 comes before 9.0.
    std::stable_sort(releases.begin(), releases.end(),
                     [](const CClientDataProductRelease* a, const CClientDataProductRelease* b) {
                         return a->Version.CompareNoCase(b->Version) < 0;
                     });
    RefillReleaseControl(list, false);
    // Selecting waits until the refill is done, because the release has no entry in the list
    // before that.
    SelectById(list, release_id);
}

// ---- Loading ----

void CEditItemDialog::LoadItem() {
    // Each list is filled first, then given the item's own value if that is missing, and only then
    // selected. Selecting earlier would fail for a value not yet listed.
    EnsureProductListed(item_.ProductID);
    SelectById(product_list_, item_.ProductID);
    FillItemTypes();

    FillReleases(release_list_, true, false);
    EnsureReleaseListed(release_list_, item_.ProductReleaseID);
    SelectById(release_list_, item_.ProductReleaseID);

    FillReleases(target_list_, false, true);
    EnsureReleaseListed(target_list_, item_.TargetProductReleaseID);
    if (item_.TargetProductReleaseID != -1) {
        SelectById(target_list_, item_.TargetProductReleaseID);
    }

    SelectById(type_list_, item_.ItemTypeID);
    SelectById(priority_list_, item_.ItemPriorityID);
    // An item whose category is not in the list shows the first category instead; an empty list
    // stays without a selection.
    if (!SelectById(category_list_, item_.ItemCategoryID) && category_list_.GetCount() > 0) {
        category_list_.SetCurSel(0);
    }
    ReadSelections();

    summary_.SetText(item_.Summary);

    char number[64];
    // Item 1234 shows as "1234" when active and as "1234 (Inactive)" otherwise. The longest 64-bit
    // number takes 20 characters and the suffix 11, so 64 bytes are enough.
    std::snprintf(number, sizeof number, item_.ItemActive ? "%" PRId64 : "%" PRId64 " (Inactive)",
                  item_.ItemNumber);
    number_text_.SetTextA(number);
    number_text_.text_colour = item_.ItemActive ? ui::RGB(0, 0, 0) : kInactiveColour;
    const CClientDataWorkflowStep* step = frame_->FindWorkflowStep(item_.StepID);
    SetStaticText(step_text_, step != nullptr ? step->Name : CBrixString());

    LoadCommentViews();
    links_.SetItem(&item_);
    links_.LoadLinks();
    history_.SetItem(&item_);
    history_.LoadHistory();

    const CClientDataUser* creator = frame_->FindUser(item_.CreationUserID);
    SetStaticText(creator_text_, creator != nullptr ? creator->FullName : CBrixString());
    // The stored user is copied into the chosen id as well, so that pressing OK without touching
    // the selector passes the same user on.
    if (item_.AssignedUserID != -1) {
        assigned_.SetSelectedUser(item_.AssignedUserID);
        chosen_assigned_ = item_.AssignedUserID;
    }
    if (item_.ResolutionUserID != -1) {
        resolving_.SetSelectedUser(item_.ResolutionUserID);
        chosen_resolving_ = item_.ResolutionUserID;
    }

    due_date_.SetTime(item_.DueDate);
    hours_.SetValue(item_.EstimatedHours);

    LoadEditor(description_, item_.ID, item_.Description, item_.DescriptionTL, item_.DescriptionIL);
    LoadEditor(steps_, item_.ID, item_.StepsToReproduce, item_.StepsToReproduceTL, item_.StepsToReproduceIL);
    LoadEditor(resolution_, item_.ID, item_.Resolution, item_.ResolutionTL, item_.ResolutionIL);

    attachments_.SetItem(&item_);
    // Runs after the three editors are loaded, because the context points at them and at the
    // attachments control.
    CollectUsedAttachments(context_);

    FillTransitions();
    LockProductAndType();
    modified_ = false;
}

void CEditItemDialog::LoadCommentViews() {
    comments_.LoadItemComments();
    questions_.LoadItemQuestions();
}

void CEditItemDialog::FillTransitions() {
    transitions_.clear();
    CBrixOptimizedMap returned;
    const int32_t result = frame_->GetClientInterface()->GetItemTransitions(item_.ID, returned, false);
    // Every returned record goes into a unique_ptr before the result is looked at, so the records
    // are freed even when the request is rejected below.
    for (void* value = returned.GetFirst(); value != nullptr; value = returned.GetNext()) {
        transitions_.emplace_back(static_cast<CClientDataWorkflowTransition*>(value));
    }
    returned.ResetCursor();
    returned.RemoveAll();
    // Results 0 and 2 are both accepted. Any other drops the records and leaves the combo box as
    // it was.
    if (result != 0 && result != 2) {
        transitions_.clear();
        return;
    }
    std::stable_sort(transitions_.begin(), transitions_.end(), [](const auto& a, const auto& b) {
        return a->Name.CompareNoCase(b->Name) < 0;
    });
    transition_list_.ResetContent();
    // The blank first entry carries -1 and is selected at the start, which means that no
    // transition is chosen.
    transition_list_.SetItemData(transition_list_.AddString(CBrixString(" ")), -1);
    for (const auto& transition : transitions_) {
        transition_list_.SetItemData(transition_list_.AddString(transition->Name), transition->ID);
    }
    transition_list_.SetCurSel(0);
}

// Product and type can be changed only while the item is still at the entry step of its workflow.
// With entry step 5, an item at step 7 gets both lists disabled and one at step 5 does not. If the
// workflow lookup fails, nothing is locked.
void CEditItemDialog::LockProductAndType() {
    int64_t schema = -1, workflow = -1, entry_step = -1;
    if (frame_->GetClientInterface()->GetProductItemTypeWorkflow(item_.ProductID, item_.ItemTypeID, &schema,
                                                                 &workflow, &entry_step) &&
        item_.StepID != entry_step) {
        product_list_.EnableWindow(false);
        type_list_.EnableWindow(false);
    }
}

void CEditItemDialog::ApplyRights() {
    if (!frame_->CanEditItem(&item_)) {
        summary_.EnableWindow(false);
        for (ui::Window* control : std::initializer_list<ui::Window*>{
                 &product_list_, &release_list_, &type_list_, &priority_list_, &category_list_,
                 &target_list_, &transition_list_, &due_date_, &hours_, &assigned_, &resolving_}) {
            control->EnableWindow(false);
        }
        description_.SetReadOnly(true);
        steps_.SetReadOnly(true);
        resolution_.SetReadOnly(true);
        // Comment Only rights still write comments.
        comments_.SetReadOnly(!frame_->HasCommentOnlyRightsOnItem(&item_));
        questions_.SetReadOnly(!frame_->HasCommentOnlyRightsOnItem(&item_));
        links_.SetReadOnly(true);
    }
    // Separate from the rights: the caller can make the links read-only even for a user who may
    // edit the item.
    if (!links_editable_) {
        links_.SetReadOnly(true);
    }
}

// ---- Messages ----

bool CEditItemDialog::OnCommand(int32_t id, int32_t code) {
    if (id == kItemTransitionList && code == ui::CBN_SELCHANGE) {
        OnContentChanged();
        return true;
    }
    if (id == kItemPublishToPdf && code == ui::BN_CLICKED) {
        OnPublishToPDF();
        return true;
    }
    return CAddItemDialog::OnCommand(id, code);
}

void CEditItemDialog::OnEditFieldChanged(int32_t id) {
    CAddItemDialog::OnEditFieldChanged(id);
    if (id == kItemComments || id == kItemResolution) {
        UpdateOKButton();
    }
}

void CEditItemDialog::OnTabSelected(CTabControlTab* tab) {
    if (tab == nullptr) {
        return;
    }
    if (CaptionIs(*tab, kStringTabComments)) {
        comments_.TakeFocus();
    } else if (CaptionIs(*tab, kStringTabQuestions)) {
        questions_.TakeFocus();
    } else if (CaptionIs(*tab, kStringTabLinks)) {
        links_.FocusList();
    } else {
        // The resolution and history tabs also end up here.
        CAddItemDialog::OnTabSelected(tab);
    }
}

// Returns false while the focus is in the resolution, comment or question editor, in addition to
// the cases the base excludes.
bool CEditItemDialog::HandlesTab() {
    return CAddItemDialog::HandlesTab() && !IsFocusInEditor(resolution_) && !IsFocusInCommentEditor(comments_) &&
           !IsFocusInCommentEditor(questions_);
}

// ---- OK, Cancel, Publish ----

void CEditItemDialog::OnOK() {
    // RunEditItemOk receives the gathering step as a callback. Returning false reports that the
    // input could not be gathered, and the context then keeps its earlier values.
    const ItemSaveOutcome outcome = RunEditItemOk(context_, [this] {
        if (!CanSubmit() || product_ == nullptr || !GatherItem()) {
            return false;
        }
        // Must follow GatherItem, since it corrects the date and hours that were just read from
        // the fields into item_.
        KeepShownValuesAsStored();
        context_.description_changed = description_.IsChanged();
        context_.steps_changed = steps_.IsChanged();
        context_.resolution_changed = resolution_.IsChanged();
        // -1 here comes from the blank entry and stands for no transition.
        context_.transition_id = GetSelectedId(transition_list_);
        context_.assigned_user_id = chosen_assigned_;
        context_.resolving_user_id = chosen_resolving_;
        context_.target_release_id = target_ != nullptr ? target_->ID : -1;
        return true;
    });
    // Only kClose ends the dialog; the two other outcomes leave it open, one of them with the
    // focus on the summary.
    switch (outcome) {
    case ItemSaveOutcome::kClose:
        PrepareClose();
        CloseWithOK();
        break;
    case ItemSaveOutcome::kStayFocusSummary:
        FocusSummary();
        break;
    case ItemSaveOutcome::kStay:
        break;
    }
}

void CEditItemDialog::KeepShownValuesAsStored() {
    // The field shows the day alone; the stored time of day stays until
    // another day is chosen.
    if (StartOfDay(due_date_.GetTime()) == StartOfDay(baseline_.DueDate)) {
        // With 14:30 on 3 May stored, a field still showing 3 May keeps 14:30, while choosing 4
        // May takes the field's value.
        item_.DueDate = baseline_.DueDate;
    }
    // The field shows two decimals of the stored hours.
    if (std::llround(item_.EstimatedHours * 100) == std::llround(baseline_.EstimatedHours * 100)) {
        // Stored hours of 1.333 show as 1.33; both round to 133 hundredths, so 1.333 is kept.
        // Entering 1.34 gives 134 and replaces it.
        item_.EstimatedHours = baseline_.EstimatedHours;
    }
}

void CEditItemDialog::OnPublishToPDF() {
    if (frame_ == nullptr) {
        return;
    }
    ItemReportSources sources;
    sources.frame = frame_;
    sources.owner = this;
    sources.item = &item_;
    // Read from the field and not from item_, so a summary typed but not yet saved appears in the
    // report.
    sources.summary = summary_.GetText();
    sources.description = &description_;
    sources.steps = &steps_;
    sources.resolution = &resolution_;
    sources.comments = &comments_;
    sources.questions = &questions_;
    sources.links = &links_;
    sources.attachments = &attachments_;
    sources.history = &history_;
    CItemReport(sources).Publish();
}

// ---- Layout ----

bool CEditItemDialog::LayoutChildren() {
    // Layout can be asked for before OnInitDialog has created the selectors; false then means that
    // nothing was placed.
    if (!assigned_.IsWindow()) {
        return false;
    }
    const ui::Rect size = assigned_.GetWindowRect();
    if (resolving_.IsWindow()) {
        // Gives the resolving selector the size of the assigned one before the base class lays out
        // the dialog.
        resolving_.MoveWindow(0, 0, size.Width(), size.Height());
    }
    return CAddItemDialog::LayoutChildren();
}

// The caller's item is overwritten only after IDOK. A null frame or a cancelled dialog returns
// false and leaves it unchanged.
bool RunEditItemDialog(CMainFrame* frame, CClientDataItem& item, bool links_editable) {
    if (frame == nullptr) {
        return false;
    }
    CEditItemDialog dialog(frame);
    // The item and the links setting must be in place before DoModal, because OnInitDialog reads
    // both.
    dialog.SetItem(item);
    dialog.SetLinksEditable(links_editable);
    if (dialog.DoModal() != ui::IDOK) {
        return false;
    }
    item = dialog.GetItem();
    return true;
}
