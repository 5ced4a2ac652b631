#include "client/planning/roadmap_panel.h"

#include "client/planning/release_panel.h"
#include "client/planning/split_panes.h"
#include "client/resources/planning_resource_ids.h"
#include "client/shell/application_options.h"
#include "client/shell/client_options.h"
#include "client/shell/main_frame.h"
#include "client/ui/toolkit_messages.h"
#include "platform/ui/messages.h"

namespace {

constexpr int32_t kListId = 100;
constexpr int32_t kControlId = 101;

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
    list_.SetDlgCtrlID(kListId);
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
    return FetchReleaseRecords(frame_, true, &records_) && RebuildList();
}

bool CManageProductRoadmapControl::RebuildList() {
    list_.Lock();
    list_.RemoveAllEntries();
    bool added = false;
    for (const auto& [id, record] : records_) {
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
    if (frame == nullptr) {
        return true;
    }
    splitter_.orientation = CSplitterWindow::kVertical;
    splitter_.has_drag_cursor = true;
    tabs_.SetMainFrame(frame);
    control_.SetMainFrame(frame);
    if (!splitter_.Create(this, kSplitterId) || !tabs_.Create(this, ui::Rect{}) ||
        !control_.CreateIn(this, kControlId)) {
        return false;
    }
    Layout();
    const ui::Rect content = GetContentRect();
    int32_t right_width = 0;
    int32_t height = 0;
    CClientOptions* options = frame->GetClientOptions();
    const bool stored = options != nullptr && options->GetProductRoadmapPaneSize(&right_width, &height);
    splitter_.SetPosition(InitialSplitterPosition(content.Width(), stored ? &right_width : nullptr,
                                                  content.left + kLeftMinimum,
                                                  content.right - kRightMinimum));
    Layout();
    return true;
}

void CManageProductRoadmapPanel::Layout() {
    LayOutSplitPanes(GetContentRect(), splitter_, control_, tabs_, kLeftMinimum, kRightMinimum);
}

bool CManageProductRoadmapPanel::ShowReleaseItems(const CClientDataProductRelease* release) {
    return release != nullptr && tabs_.ShowReleaseItems(release);
}

void CManageProductRoadmapPanel::SaveSettings() {
    CClientOptions* options = GetMainFrame() != nullptr ? GetMainFrame()->GetClientOptions() : nullptr;
    if (options == nullptr || !IsWindow()) {
        return;
    }
    const ui::Rect client = GetClientRect();
    options->SetProductRoadmapPaneSize(client.Width() - splitter_.GetPosition(), client.Height());
    options->Save();
}

bool CManageProductRoadmapPanel::OnCommand(int32_t id, int32_t code) {
    if (id == ui::ID_HELP) {
        if (GetMainFrame() != nullptr) {
            GetMainFrame()->ShowHelpTopic(kHelpRoadmap);
        }
        return true;
    }
    return CMainDisplayPanel::OnCommand(id, code);
}

void CManageProductRoadmapPanel::OnSize(int32_t type, int32_t cx, int32_t cy) {
    CMainDisplayPanel::OnSize(type, cx, cy);
    if (cy >= 1) {
        Layout();
    }
}

int64_t CManageProductRoadmapPanel::OnMessage(uint32_t message, uint64_t w, int64_t l) {
    if (message == ui::kMsgSplitterMoved && l == kSplitterId) {
        Layout();
        Invalidate();
        return 0;
    }
    return CMainDisplayPanel::OnMessage(message, w, l);
}
