/*
 * Offers the active releases in the main frame's cache for picking, in one dialog for a set of
 * products and in another for a single release. Both walk the cache into a vector of record
 * pointers, pass it to FillReleaseList and then restore the earlier selection. The inputs have to
 * be set before the dialog opens, since initialisation uses them to set up the list and to decide
 * whether there is anything to offer. If there is nothing, OnInitDialog can show a message and
 * post a close. TakeResults copies the selection out of the list into a member, which the caller
 * reads afterwards.
 */
#include "client/planning/release_pickers.h"

#include <algorithm>

#include "client/planning/message_text.h"
#include "client/resources/planning_resource_ids.h"
#include "client/shell/application_options.h"
#include "client/shell/main_frame.h"
#include "platform/ui/messages.h"
#include "platform/ui/services.h"

namespace {

const SelectionDialogResources kFilterSelectRelease = {
    kDialogFilterSelectRelease, kFilterSelectReleaseClear,
    kClientOptionSelectProductReleaseDialogPosition, kHelpSelectRelease};

// Shares the stored position and the help topic with the filter dialog; the 0 stands where that
// one names its Clear button.
const SelectionDialogResources kSelectRelease = {
    kDialogSelectRelease, 0, kClientOptionSelectProductReleaseDialogPosition, kHelpSelectRelease};

// Adds the records in order and sorts; true when any row was added.
bool FillReleaseList(CManageProductDefDisplay& list,
                     const std::vector<const CClientDataProductRelease*>& releases) {
    // Redraw is off and the list locked from the removal of the old rows until the sort array is
    // built, so no half-filled state is painted.
    list.SetRedraw(false);
    list.Lock();
    list.RemoveAllEntries();
    bool added = false;
    for (const CClientDataProductRelease* release : releases) {
        // AddRelease stands on the left: with added first, || would skip the call after the first
        // success and list one release.
        added = list.AddRelease(release) || added;
    }
    list.AutoSizeColumns();
    list.BuildSortArray();
    list.Unlock();
    list.SetRedraw(true);
    list.UpdateScrollBarsAndLayout();
    list.Invalidate();
    return added;
}

}  // namespace

// ---- Filter selection ----

CFilterSelectProductReleaseDialog::CFilterSelectProductReleaseDialog(CMainFrame* frame)
    : CSelectionDialog(frame, kFilterSelectRelease),
      list_(kClientOptionSelectReleaseColumnLayout) {
    SetFrame(frame);
    list_.SetOwner(this);
}

// Drops repeated ids but keeps their order, so {5, 3, 5} becomes {5, 3} and GetFirstProductId
// gives 5. The size therefore counts distinct products, which OnInitDialog relies on for the
// Product column.
bool CFilterSelectProductReleaseDialog::SetProducts(const std::vector<int64_t>& product_ids) {
    products_.clear();
    for (int64_t id : product_ids) {
        if (std::find(products_.begin(), products_.end(), id) == products_.end()) {
            products_.push_back(id);
        }
    }
    return !products_.empty();
}

int64_t CFilterSelectProductReleaseDialog::GetFirstProductId() const {
    return products_.empty() ? -1 : products_.front();
}

bool CFilterSelectProductReleaseDialog::OnInitDialog() {
    list_.SetShowProductColumn(products_.size() > 1);
    list_.SetMultipleSelection(multiple_);
    list_.SetCheckBoxMode(multiple_);
    const bool result = CSelectionDialog::OnInitDialog();
    CMainFrame* frame = GetMainFrame();
    // available_ is also false without a login, so the message appears then too, provided the
    // first product is found. It names the first product even if several were asked for.
    if (!available_ && frame != nullptr && !products_.empty()) {
        const CClientDataProduct* product = frame->FindProduct(GetFirstProductId());
        if (product != nullptr) {
            frame->ShowMessageBox(this, FormatMessageText(kStringNoReleasesForProduct, product->Name),
                                  ui::MB_ICONERROR);
            // Ends as Cancel: the caller's filter stays as it was.
            PostMessage(ui::WM_CLOSE);
        }
    }
    return result;
}

bool CFilterSelectProductReleaseDialog::LoadReleases() {
    list_.RemoveAllEntries();
    available_ = false;
    CMainFrame* frame = GetMainFrame();
    if (frame == nullptr || products_.empty() || !frame->IsLoggedIn()) {
        return false;
    }
    frame->SetCursorShape(ui::CursorShape::Wait);
    std::vector<const CClientDataProductRelease*> offered;
    for (CClientDataProductRelease* release = frame->GetFirstProductRelease(); release != nullptr;
         release = frame->GetNextProductRelease()) {
        const bool wanted = std::find(products_.begin(), products_.end(), release->ProductID) !=
                            products_.end();
        if (release->Active && wanted) {
            offered.push_back(release);
        }
    }
    frame->EndProductReleaseIteration();
    available_ = !offered.empty() && FillReleaseList(list_, offered);
    if (available_ && pre_selection_ != nullptr) {
        list_.Lock();
        for (int32_t row = 0; row < list_.GetDisplayCount(); ++row) {
            auto* entry = static_cast<CSelectionListEntry*>(list_.GetEntryAt(row));
            if (pre_selection_->count(entry->GetObjectId()) > 0) {
                // In single mode the last match in display order wins: with rows 10, 20, 30 and a
                // pre-selection of {10, 30}, row 10 is selected, then cleared in favour of 30.
                if (!multiple_) {
                    list_.DeselectAll();
                }
                list_.SelectRow(row);
            }
        }
        list_.Unlock();
    }
    frame->SetCursorShape(ui::CursorShape::Arrow);
    UpdateButtons();
    return available_;
}

void CFilterSelectProductReleaseDialog::UpdateButtons() {
    if (ui::Window* ok = GetButton(ui::IDOK)) {
        // OK stays enabled with nothing ticked, because an empty result is a valid answer here.
        ok->EnableWindow(true);
    }
    if (ui::Window* clear = GetButton(kFilterSelectReleaseClear)) {
        clear->EnableWindow(!SelectedObjectIds(list_).empty());
    }
}

void CFilterSelectProductReleaseDialog::OnClear() {
    list_.DeselectAll();
    UpdateButtons();
    list_.Invalidate();
}

void CFilterSelectProductReleaseDialog::TakeResults() { result_ = SelectedObjectIds(list_); }

bool CFilterSelectProductReleaseDialog::ForEachSelectedRelease(
    const std::function<bool(int64_t)>& visitor) const {
    if (GetMainFrame() == nullptr || result_.empty()) {
        return false;
    }
    bool accepted = false;
    for (int64_t id : result_) {
        // The visitor runs for each id even after one was accepted, since it stands left of the
        // ||.
        accepted = visitor(id) || accepted;
    }
    return accepted;
}

// ---- Single selection ----

CSelectProductReleaseDialog::CSelectProductReleaseDialog(CMainFrame* frame)
    : CSelectionDialog(frame, kSelectRelease), list_(kClientOptionProductDefColumnLayout) {
    SetFrame(frame);
    list_.SetOwner(this);
    list_.SetMultipleSelection(false);
}

bool CSelectProductReleaseDialog::OnInitDialog() {
    const bool result = CSelectionDialog::OnInitDialog();
    CMainFrame* frame = GetMainFrame();
    // Outside add mode a lone release counts as nothing to choose from; in add mode one is enough.
    // offered_ also stays 0 without a login, which leads to the same message.
    const bool nothing_to_offer = offered_ == 0 || (!add_mode_ && offered_ == 1);
    if (frame != nullptr && nothing_to_offer && target_name_ != nullptr) {
        const int32_t text = add_mode_ ? kStringNoReleasesToAdd : kStringNoReleasesToInclude;
        frame->ShowMessageBox(this, FormatMessageText(text, *target_name_), ui::MB_ICONERROR);
        // Posted, so the close is handled from the message queue after OnInitDialog has returned.
        PostMessage(ui::WM_CLOSE);
    }
    return result;
}

void CSelectProductReleaseDialog::Fill() {
    offered_ = 0;
    CMainFrame* frame = GetMainFrame();
    if (frame == nullptr || !frame->IsLoggedIn()) {
        return;
    }
    frame->SetCursorShape(ui::CursorShape::Wait);
    std::vector<const CClientDataProductRelease*> offered;
    for (CClientDataProductRelease* release = frame->GetFirstProductRelease(); release != nullptr;
         release = frame->GetNextProductRelease()) {
        const bool excluded =
            (excluded_products_ != nullptr && excluded_products_->count(release->ProductID) > 0) ||
            (excluded_releases_ != nullptr && excluded_releases_->count(release->ID) > 0);
        if (release->Active && !excluded) {
            offered.push_back(release);
        }
    }
    frame->EndProductReleaseIteration();
    offered_ = static_cast<int32_t>(offered.size());
    FillReleaseList(list_, offered);
    // -1 means that no release is chosen, the same value SetNoneResults stores.
    if (chosen_id_ != -1) {
        list_.SelectRelease(chosen_id_);
    }
    frame->SetCursorShape(ui::CursorShape::Arrow);
    UpdateButtons();
}

void CSelectProductReleaseDialog::UpdateButtons() {
    if (ui::Window* ok = GetButton(ui::IDOK)) {
        ok->EnableWindow(list_.GetDisplayCount() > 0 && list_.GetSelectedReleaseId() != -1);
    }
}
