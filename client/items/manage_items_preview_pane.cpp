/*
 * Shows one item at a time in a tabbed pane and loads just the tab in front. An outside caller and
 * a tab choice both arrive at ShowItem, which empties the tabs, has FetchItem read a fresh record
 * into shown_ and lets LoadCurrentTab hand that record to the control of the current tab. The
 * comment, question, attachment, link and history controls are given a bare pointer to shown_, so
 * they are detached before the record is replaced or freed. The frame must be set before Create,
 * because the children receive it while they are being created.
 */
#include "client/items/manage_items_preview_pane.h"

#include <iterator>

#include "client/items/item_names_from_caches.h"
#include "client/items/manage_items_display_owner.h"
#include "client/resources/item_detail_resource_ids.h"
#include "client/shell/main_frame.h"
#include "client_protocol/client_activity_records.h"
#include "client_protocol/client_item_records.h"
#include "foundation/text/brix_optimized_map.h"
#include "foundation/time/date_text.h"
#include "platform/ui/resources.h"

namespace {

// Ties a tab to its title string. The order of the entries in kTabs is the order in which AddTabs
// adds the tabs; the enum value serves as the tab's id and as an array index.
struct TabEntry {
    CManageItemsPreviewPane::Tab tab;
    int32_t title;
    // Read just for the three text tabs. CreateChildControls writes out the same numbers for the
    // other five controls, so a change here has to be made there as well.
    int32_t control_id;
};

// The tabs in their order.
const TabEntry kTabs[] = {
    {CManageItemsPreviewPane::kDescription, kStringTabDescription, 22005},
    {CManageItemsPreviewPane::kStepsToReproduce, kStringTabStepsToReproduce, 22013},
    {CManageItemsPreviewPane::kResolution, kStringTabResolution, 22083},
    {CManageItemsPreviewPane::kComments, kStringTabComments, 22075},
    {CManageItemsPreviewPane::kQuestions, kStringTabQuestions, 22082},
    {CManageItemsPreviewPane::kAttachments, kStringTabAttachments, 22003},
    {CManageItemsPreviewPane::kLinks, kStringTabLinks, 22080},
    {CManageItemsPreviewPane::kHistory, kStringTabHistory, 22078},
};

}  // namespace

// Passes the id already held back to ShowItem, so choosing a tab fetches the record again and
// fills the new tab. Before an item was chosen the id is -1, and the call merely empties the tabs.
void CManageItemsPreviewPaneTabManager::OnTabSelected(CTabControlTab*) {
    if (pane_ != nullptr) {
        pane_->ShowItem(pane_->GetShownItemId());
    }
}

CManageItemsPreviewPane::CManageItemsPreviewPane() { tabs_.SetOwnerPane(this); }

CManageItemsPreviewPane::~CManageItemsPreviewPane() {
    // The children refer to the shown record: they let go first.
    tabs_.SetOwnerPane(nullptr);
    // Members are destroyed in reverse order of declaration, so shown_ is freed before these
    // controls are. Without the calls their destructors would run while still holding a pointer to
    // a freed record.
    attachments_.SetItem(nullptr);
    links_.SetItem(nullptr);
    history_.SetItem(nullptr);
    comments_.SetItem(nullptr);
    questions_.SetItem(nullptr);
}

// Children copy the frame in CreateChildControls, so a call after Create does not reach them.
void CManageItemsPreviewPane::SetMainFrame(CMainFrame* frame) {
    frame_ = frame;
    SetOwnerFrame(frame);
}

// A tab without a text of its own falls back to the description, which keeps the index inside the
// three editors: kHistory is 7 and yields texts_[0].
CTextEditor& CManageItemsPreviewPane::GetTextEditor(Tab tab) {
    return texts_[tab <= kResolution ? tab : kDescription];
}

// ---- Creation and layout ----

bool CManageItemsPreviewPane::Create(ui::Window* parent, int32_t id) {
    if (!CClientNativeDisplayControl::Create(parent, id)) {
        return false;
    }
    tabs_.SetBorder(false);
    // The tab control has to exist first, since it is the parent window of all the children.
    if (!tabs_.CreateDefault(this, GetContentRect()) || !CreateChildControls()) {
        return false;
    }
    AddTabs();
    Layout();
    return true;
}

// Creates the page controls as children of the tab control, with their modes set before their
// windows exist. Each Create stands to the left of "&& created", so one failure does not keep the
// later controls from being created; the result is true only if all succeeded.
bool CManageItemsPreviewPane::CreateChildControls() {
    const ui::Font* font = OnGetFont();
    auto finish = [font](CNativeDisplayControl& control) {
        if (font != nullptr) {
            control.SetFontHeight(font, kFontHeight);
        }
    };
    bool created = true;
    // The comments and questions read only, without tool bar or menu.
    comments_.SetMainFrame(frame_);
    comments_.SetReadOnly(true);
    comments_.SetWithoutCommands(true);
    created = comments_.Create(&tabs_, 22075) && created;
    finish(comments_);
    questions_.SetMainFrame(frame_);
    questions_.SetReadOnly(true);
    questions_.SetWithoutCommands(true);
    created = questions_.Create(&tabs_, 22082) && created;
    finish(questions_);
    for (const TabEntry& entry : kTabs) {
        // Tabs beyond kResolution have controls of their own, and texts_ has no element for them.
        if (entry.tab > kResolution) {
            continue;
        }
        CTextEditor& editor = texts_[entry.tab];
        editor.SetOwnerFrame(frame_);
        editor.SetNoToolBar(true);
        editor.SetReadOnly(true);
        editor.SetBorder(entry.tab >= kComments);
        created = editor.Create(&tabs_, entry.control_id) && created;
        finish(editor);
    }
    attachments_.SetMainFrame(frame_);
    attachments_.SetReadOnly(true);
    attachments_.SetEmbedded(true);
    attachments_.SetBorder(true);
    created = attachments_.Create(&tabs_, 22003) && created;
    links_.SetMainFrame(frame_);
    links_.SetReadOnly(true);
    links_.SetNoToolBar(true);
    links_.SetBorder(true);
    created = links_.Create(&tabs_, 22080) && created;
    history_.SetMainFrame(frame_);
    history_.SetBorder(true);
    created = history_.Create(&tabs_, 22078) && created;
    finish(attachments_);
    finish(links_);
    finish(history_);
    return created;
}

void CManageItemsPreviewPane::AddTabs() {
    // Indexed by Tab value, so this list must follow the order of the enum, whatever order kTabs
    // has.
    ui::Window* pages[kTabCount] = {&texts_[0], &texts_[1], &texts_[2], &comments_,
                                    &questions_, &attachments_, &links_, &history_};
    for (const TabEntry& entry : kTabs) {
        const CBrixString title = ui::Resources::String(entry.title);
        // A tab whose title string comes back empty is left out. The others are added with their
        // Tab value as id, which is what lets GetCurrentTab be compared with the enum even when a
        // tab is absent.
        if (!title.IsEmpty()) {
            tabs_.AddTab(pages[entry.tab], title, entry.tab);
        }
    }
    attachments_.LoadAttachments();
    links_.Clear();
    links_.GetDisplay().AutoSizeColumns();
}

// OnSize may call this before the tab control has a window; nothing is placed then, and Create
// calls it again once the children are there.
void CManageItemsPreviewPane::Layout() {
    if (!IsWindow() || !tabs_.IsWindow()) {
        return;
    }
    tabs_.MoveWindow(GetContentRect());
    tabs_.Relayout();
    Invalidate();
    RepositionControlBars();
}

void CManageItemsPreviewPane::OnSize(int32_t type, int32_t cx, int32_t cy) {
    CClientNativeDisplayControl::OnSize(type, cx, cy);
    Layout();
}

bool CManageItemsPreviewPane::SelectTab(Tab tab) { return tabs_.SelectTab(tab); }

// The -1 for "no tab" matches no Tab value, so LoadCurrentTab ends in its default case and reports
// false.
int32_t CManageItemsPreviewPane::GetCurrentTab() const {
    return tabs_.GetCurrentTab() != nullptr ? tabs_.GetCurrentTab()->GetId() : -1;
}

// ---- Showing an item ----

void CManageItemsPreviewPane::ClearTabs() {
    // Both callers run this while shown_ is still alive: the children let go of the record here,
    // before it is reset.
    for (CPreviewTextEditor& editor : texts_) {
        editor.ClearDocument();
    }
    comments_.SetItem(nullptr);
    comments_.RemoveAllEntries();
    comments_.PlaceScrollBars();
    comments_.UpdateScrollRanges();
    questions_.SetItem(nullptr);
    questions_.RemoveAllQuestionEntries();
    questions_.PlaceScrollBars();
    questions_.UpdateScrollRanges();
    attachments_.SetItem(nullptr);
    attachments_.RemoveAllRows();
    links_.SetItem(nullptr);
    links_.Clear();
    history_.SetItem(nullptr);
    history_.ClearHistory();
}

// Since item_id_ is kept, the next tab choice fetches and shows the same item again.
void CManageItemsPreviewPane::Clear() {
    ClearTabs();
    shown_.reset();
    Invalidate();
}

bool CManageItemsPreviewPane::FetchItem() {
    // Dropped before the checks, so that each failure below leaves no record shown rather than
    // that of the previous item.
    shown_.reset();
    if (item_id_ == -1 || owner_ == nullptr || frame_ == nullptr) {
        return false;
    }
    auto fresh = std::make_unique<CClientDataItem>();
    if (frame_->GetClientInterface()->GetItem(item_id_, *fresh) != 0) {
        return false;
    }
    // Names are resolved before the copy is made, so the owner's record gets them as well.
    ResolveItemDisplayNames(*fresh, *frame_);
    // The owner's record, while it still holds one, takes the long texts.
    if (CClientDataItem* held = owner_->FindItemRecord(item_id_)) {
        *held = *fresh;
    }
    shown_ = std::move(fresh);
    return true;
}

// A nested call, such as one from OnTabSelected during a load, would replace the record under the
// running one. It is turned away with false and its id is not stored.
bool CManageItemsPreviewPane::ShowItem(int64_t item_id) {
    if (showing_) {
        return false;
    }
    showing_ = true;
    // Stored before the fetch, so after a failed request a tab choice tries this same item again.
    item_id_ = item_id;
    ClearTabs();
    // The order of the two calls matters: LoadCurrentTab dereferences shown_ without a check and
    // may run only after FetchItem succeeded.
    const bool loaded = FetchItem() && LoadCurrentTab();
    Invalidate();
    showing_ = false;
    return loaded;
}

bool CManageItemsPreviewPane::LoadCurrentTab() {
    const CClientDataItem& item = *shown_;
    switch (GetCurrentTab()) {
    case kDescription:
        return LoadTextEditor(texts_[kDescription], item.Description, item.DescriptionTL, item.DescriptionIL);
    case kStepsToReproduce:
        return LoadTextEditor(texts_[kStepsToReproduce], item.StepsToReproduce, item.StepsToReproduceTL,
                              item.StepsToReproduceIL);
    case kResolution:
        return LoadTextEditor(texts_[kResolution], item.Resolution, item.ResolutionTL, item.ResolutionIL);
    case kComments:
        comments_.SetItem(shown_.get());
        return comments_.LoadItemComments();
    case kQuestions:
        questions_.SetItem(shown_.get());
        return questions_.LoadItemQuestions();
    case kAttachments:
        attachments_.SetItem(shown_.get());
        return attachments_.LoadAttachments();
    case kLinks:
        links_.SetItem(shown_.get());
        return links_.LoadLinks();
    case kHistory:
        history_.SetItem(shown_.get());
        return history_.LoadHistory();
    default:
        return false;
    }
}

// Puts the text in first, then its images and formatting, and updates the scroll ranges last, when
// the content is complete. An empty formatting string is not applied.
bool CManageItemsPreviewPane::LoadTextEditor(CTextEditor& editor, const CBrixString& text,
                                             const CBrixString& formatting, const CBrixString& layout) {
    if (shown_ == nullptr) {
        return false;
    }
    CTextEditControl& control = editor.GetEditControl();
    editor.SetText(text);
    control.LoadImages(shown_->ID, -1, layout);
    if (!formatting.IsEmpty()) {
        control.SetFormattingString(formatting);
    }
    editor.UpdateScrollRanges();
    editor.UpdateScrollPositions();
    editor.Invalidate();
    return true;
}
