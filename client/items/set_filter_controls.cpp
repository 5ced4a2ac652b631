/*
 * Keeps the ids chosen for a filter in ids_ and derives the rest from them: the joined names, the
 * record walks and the preselection of a modal pick. ChooseSelection drives a change: the
 * subclass's RunSelectionDialog fills a fresh list, and a list holding other ids replaces ids_,
 * after which the text, the repaint and OnSelectionChanged follow. Names and records are looked up
 * in the caches at each use, so an id may outlast its record. The GetFirst methods reset walk_ and
 * the GetNext methods advance it, so a control supports one walk at a time. Releases are further
 * bound to a scope of products, products_.
 */
#include "client/items/set_filter_controls.h"

#include <algorithm>
#include <set>

#include "client/resources/item_view_resource_ids.h"
#include "client/shell/main_frame.h"
#include "client/shell/planning_pickers.h"
#include "client/shell/select_catalogue_dialog.h"
#include "platform/ui/messages.h"

namespace {

// A catalogue pick (products, steps) over the current set: check boxes and
// Clear unless single, the single choice preselected otherwise.
template <typename Dialog>
bool RunCataloguePick(CMainFrame* frame, const std::vector<int64_t>& current, bool single,
                      std::vector<int64_t>* chosen) {
    // Without a frame this reads like Cancel: false, with chosen untouched.
    if (frame == nullptr) {
        return false;
    }
    Dialog dialog(frame);
    dialog.SetFrame(frame);
    const std::set<int64_t> preselection(current.begin(), current.end());
    dialog.SetCheckBoxes(!single);
    dialog.SetAllowClear(!single);
    if (single) {
        dialog.SetChosenId(current.empty() ? -1 : current.front());
    } else {
        dialog.SetPreSelection(&preselection);
    }
    if (dialog.DoModal() != ui::IDOK) {
        return false;
    }
    // Emptied only after OK, so Cancel leaves the caller's list as it came in.
    chosen->clear();
    if (!single) {
        chosen->assign(dialog.GetResultSet().begin(), dialog.GetResultSet().end());
    } else if (dialog.GetChosenId() != -1) {
        chosen->push_back(dialog.GetChosenId());
    }
    // OK with nothing chosen also ends here, with chosen empty; ChooseSelection then empties the
    // set.
    return true;
}

}  // namespace

// ---- The set ----

bool CSetFilterControl::IsSelected(int64_t id) const {
    return std::find(ids_.begin(), ids_.end(), id) != ids_.end();
}

bool CSetFilterControl::AddSelectedId(int64_t id) {
    if (id == -1 || IsSelected(id)) return false;
    ids_.push_back(id);
    return true;
}

bool CSetFilterControl::UpdateText() {
    text_.Empty();
    // The FindName overrides use GetCaches() without a test of their own, so this check must stay
    // ahead of the loop.
    if (GetCaches() == nullptr) {
        return false;
    }
    bool added = false;
    for (int64_t id : ids_) {
        const CBrixString* name = FindName(id);
        if (name == nullptr) continue;
        // The separator depends on a name already written, not on the position: ids 3, 7, 9 with 3
        // uncached and the others named A and B give "A, B".
        if (added) text_.AppendAnsi(", ");
        text_ += *name;
        added = true;
    }
    return added;
}

void CSetFilterControl::ChooseSelection() {
    std::vector<int64_t> chosen;
    if (!RunSelectionDialog(&chosen)) {
        return;
    }
    // The same set confirmed is no change: its order and what depends on it
    // stay.
    if (std::set<int64_t>(chosen.begin(), chosen.end()) == std::set<int64_t>(ids_.begin(), ids_.end())) {
        return;
    }
    // AddSelectedId drops -1 and repeats from the dialog's list. The notification comes last, so
    // an override of OnSelectionChanged sees the new ids and the new text.
    ClearSelection();
    for (int64_t id : chosen) AddSelectedId(id);
    UpdateText();
    Redraw();
    OnSelectionChanged();
}

// ---- Products ----

CProductFilterControl::CProductFilterControl() : CSetFilterControl(kBitmapProductSelector, true) {}

const CBrixString* CProductFilterControl::FindName(int64_t id) const {
    const CClientDataProduct* record = GetCaches()->FindProduct(id);
    return record == nullptr ? nullptr : &record->Name;
}

bool CProductFilterControl::RunSelectionDialog(std::vector<int64_t>* chosen) {
    return RunCataloguePick<CSelectProductDialog>(GetFrame(), ids_, GetDialogOption(), chosen);
}

// With ids 3, 5, 8 and 5 uncached, this returns the record of 3, the next call that of 8, and the
// one after null.
CClientDataProduct* CProductFilterControl::GetFirstSelectedProduct() {
    walk_ = 0;
    return GetNextSelectedProduct();
}

CClientDataProduct* CProductFilterControl::GetNextSelectedProduct() {
    CServerDataCaches* caches = GetCaches();
    if (caches == nullptr) return nullptr;
    return NextCached<CClientDataProduct>([caches](int64_t id) { return caches->FindProduct(id); });
}

// ---- Workflow steps ----

CStepFilterControl::CStepFilterControl() : CSetFilterControl(kBitmapStepSelector, true) {}

const CBrixString* CStepFilterControl::FindName(int64_t id) const {
    const CClientDataWorkflowStep* record = GetCaches()->FindWorkflowStep(id);
    return record == nullptr ? nullptr : &record->Name;
}

bool CStepFilterControl::RunSelectionDialog(std::vector<int64_t>* chosen) {
    return RunCataloguePick<CSelectStepDialog>(GetFrame(), ids_, GetDialogOption(), chosen);
}

CClientDataWorkflowStep* CStepFilterControl::GetFirstSelectedStep() {
    walk_ = 0;
    return GetNextSelectedStep();
}

CClientDataWorkflowStep* CStepFilterControl::GetNextSelectedStep() {
    CServerDataCaches* caches = GetCaches();
    if (caches == nullptr) return nullptr;
    return NextCached<CClientDataWorkflowStep>([caches](int64_t id) { return caches->FindWorkflowStep(id); });
}

// ---- Product releases ----

CProductReleaseFilterControl::CProductReleaseFilterControl()
    : CSetFilterControl(kBitmapReleaseSelector, true) {}

CProductReleaseFilterControl::~CProductReleaseFilterControl() {
    products_.clear();
    ids_.clear();
}

// The old scope is emptied first, so true means the new scope holds something, not that it differs
// from the old: 4, -1, 4 gives the scope 4 and true.
bool CProductReleaseFilterControl::SetProducts(const std::vector<int64_t>& products) {
    products_.clear();
    bool added = false;
    for (int64_t id : products) {
        if (id == -1 || std::find(products_.begin(), products_.end(), id) != products_.end()) continue;
        products_.push_back(id);
        added = true;
    }
    return added;
}

// The chosen releases may belong to the former product, so they go with it. Returns true even for
// -1, and neither repaints nor calls OnSelectionChanged.
bool CProductReleaseFilterControl::SetSingleProduct(int64_t product_id) {
    products_.clear();
    if (product_id != -1) products_.push_back(product_id);
    ClearSelection();
    UpdateText();
    return true;
}

bool CProductReleaseFilterControl::KeepReleasesOf(const std::vector<int64_t>& products) {
    SetProducts(products);
    CServerDataCaches* caches = GetCaches();
    const size_t before = ids_.size();
    // Without caches no release can be matched to a product, so the whole set is emptied.
    std::erase_if(ids_, [&](int64_t id) {
        const CClientDataProductRelease* release = caches != nullptr ? caches->FindProductRelease(id) : nullptr;
        return release == nullptr ||
               std::find(products_.begin(), products_.end(), release->ProductID) == products_.end();
    });
    UpdateText();
    Redraw();
    // Only removals happen above, so comparing sizes is enough. OnSelectionChanged is not called;
    // the result is how the caller learns of the change.
    return ids_.size() != before;
}

void CProductReleaseFilterControl::ChooseSelection() {
    if (!products_.empty()) CSetFilterControl::ChooseSelection();
}

const CBrixString* CProductReleaseFilterControl::FindName(int64_t id) const {
    const CClientDataProductRelease* record = GetCaches()->FindProductRelease(id);
    return record == nullptr ? nullptr : &record->Version;
}

bool CProductReleaseFilterControl::RunSelectionDialog(std::vector<int64_t>* chosen) {
    *chosen = ids_;
    // The list goes in holding the current ids and serves as the output too, unlike the catalogue
    // picks, which take the current ids separately.
    return PickReleases(GetFrame(), products_, GetDialogOption(), chosen);
}

CClientDataProductRelease* CProductReleaseFilterControl::GetFirstSelectedRelease() {
    walk_ = 0;
    return GetNextSelectedRelease();
}

CClientDataProductRelease* CProductReleaseFilterControl::GetNextSelectedRelease() {
    CServerDataCaches* caches = GetCaches();
    if (caches == nullptr) return nullptr;
    return NextCached<CClientDataProductRelease>(
        [caches](int64_t id) { return caches->FindProductRelease(id); });
}
