/*
 * Fills the roadmap's left pane with releases and passes the chosen one to the item tabs on the
 * right. The control owns the release records, and the list and the tabs are given pointers to
 * them, so each reload first clears the tabs, then the rows, then the records. A selection travels
 * from the list's id to its record, then through the panel to both tabs. The panel creates the
 * panes and the splitter and names the option that keeps their sizes.
 */
#include "client/planning/roadmap_panel.h"

#include "client/resources/planning_resource_ids.h"
#include "client/shell/application_options.h"
#include "client/shell/client_options.h"
#include "client/shell/main_frame.h"

namespace {

constexpr int32_t kRoadmapListId = 100;
constexpr int32_t kRoadmapControlId = 101;

}  // namespace

// ---- The release list ----

CManageProductRoadmapDisplay::CManageProductRoadmapDisplay()
    : CManageProductDefDisplay(kClientOptionRoadmapColumnLayout) {
    SetMultipleSelection(false);
}

bool CManageProductRoadmapDisplay::LoadImages() { return LoadRowImages(kBitmapRoadmapRows); }

CManageProductRoadmapControl::CManageProductRoadmapControl() { list_.SetOwnerControl(this); }

CManageProductRoadmapControl::~CManageProductRoadmapControl() {
    // The panel's tabs are gone by now.
    panel_ = nullptr;
    DeleteAllRecords();
}

void CManageProductRoadmapControl::SetMainFrame(CMainFrame* frame) {
    frame_ = frame;
    SetOwnerFrame(frame);
    list_.SetMainFrame(frame);
}

bool CManageProductRoadmapControl::CreateIn(ui::Window* parent, int32_t id) {
    if (!Create(parent, id) || !list_.CreateDefault(this, GetContentRect())) {
        return false;
    }
    list_.SetDlgCtrlID(kRoadmapListId);
    LoadReleases();
    list_.MoveWindow(GetContentRect());
    return true;
}

void CManageProductRoadmapControl::DeleteAllRecords() {
    // The tabs show one of these records: they let go first.
    if (panel_ != nullptr) {
        panel_->ClearReleaseItems();
    }
    list_.RemoveAllEntries();
    records_.clear();
}

CClientDataProductRelease* CManageProductRoadmapControl::FindRelease(int64_t release_id) {
    const auto found = records_.find(release_id);
    return found != records_.end() ? found->second.get() : nullptr;
}

bool CManageProductRoadmapControl::LoadReleases() {
    DeleteAllRecords();
    // A failed fetch skips RebuildList, and the list stays empty because the old rows are already
    // gone. The result is false as well when there are no releases to add.
    return FetchReleaseRecords(frame_, true, &records_) && RebuildList();
}

bool CManageProductRoadmapControl::RebuildList() {
    list_.Lock();
    list_.RemoveAllEntries();
    bool added = false;
    for (const auto& [id, record] : records_) {
        // AddRelease stands first, so it still runs for the later records once added is true.
        added = list_.AddRelease(record.get()) || added;
    }
    list_.AutoSizeColumns();
    list_.SetSortColumn(0);
    list_.SetSortDescending(false);
    list_.BuildSortArray();
    list_.Unlock();
    if (list_.IsWindow()) {
        list_.UpdateScrollBarsAndLayout();
        list_.Invalidate();
    }
    Invalidate();
    return added;
}

void CManageProductRoadmapControl::OnReleaseSelectionChanged() {
    const CClientDataProductRelease* record = FindRelease(list_.GetSelectedReleaseId());
    // Without a record for the selected id the tabs keep the items they show.
    if (panel_ != nullptr && record != nullptr) {
        panel_->ShowReleaseItems(record);
    }
    Invalidate();
}

void CManageProductRoadmapControl::OnSize(int32_t type, int32_t cx, int32_t cy) {
    CClientNativeDisplayControl::OnSize(type, cx, cy);
    if (list_.IsWindow()) {
        list_.MoveWindow(GetContentRect());
    }
}

void CManageProductRoadmapControl::OnClose() {
    // Unlike in the destructor, panel_ is not reset here, so the tabs are cleared before the
    // records go.
    DeleteAllRecords();
    CClientNativeDisplayControl::OnClose();
}

// ---- The panel ----

CManageProductRoadmapPanel::CManageProductRoadmapPanel() { control_.SetPanel(this); }

bool CManageProductRoadmapPanel::Create(ui::Window* parent, int32_t id) {
    if (!CMainDisplayPanel::Create(parent, id)) {
        return false;
    }
    CMainFrame* frame = GetMainFrame();
    // Without a frame the panel exists with no panes; the layout code skips windows that were not
    // created.
    if (frame == nullptr) {
        return true;
    }
    tabs_.SetMainFrame(frame);
    control_.SetMainFrame(frame);
    // The tabs come before the list, because CreateIn loads the releases and that load already
    // clears the tabs. The splitter comes last, as its layout needs both panes to be windows.
    return tabs_.Create(this, ui::Rect{}) && control_.CreateIn(this, kRoadmapControlId) &&
           CreateSplitter();
}

bool CManageProductRoadmapPanel::ShowReleaseItems(const CClientDataProductRelease* release) {
    return release != nullptr && tabs_.ShowReleaseItems(release);
}

bool CManageProductRoadmapPanel::GetStoredPaneSize(CClientOptions& options, int32_t* right_width,
                                                   int32_t* height) {
    return options.GetProductRoadmapPaneSize(right_width, height);
}

bool CManageProductRoadmapPanel::StorePaneSize(CClientOptions& options, int32_t right_width,
                                               int32_t height) {
    return options.SetProductRoadmapPaneSize(right_width, height);
}

int32_t CManageProductRoadmapPanel::GetHelpTopic() const { return kHelpRoadmap; }
