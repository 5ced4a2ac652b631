/*
 * Lets the user pick records from a catalogue cached in the main frame. The dialog base class does
 * the filling, button states and results, while the product and step dialogs supply only the cache
 * reload, the walk over records and the name lookup. Fill drives the flow: it reloads the cache,
 * turns each visited record into a list row, then selects the wanted rows. An id of -1 stands for
 * no object throughout.
 */
#include "client/shell/select_catalogue_dialog.h"

#include <QString>

#include "client/resources/client_list_resource_ids.h"
#include "client/shell/application_options.h"
#include "client/shell/main_frame.h"
#include "foundation/time/date_text.h"
#include "platform/ui/messages.h"
#include "platform/ui/text.h"

namespace {

// The list keeps a reference to this struct, not a copy, so it has to outlive the dialog; a
// namespace-scope constant does.
const CatalogueSelectionResources kProducts = {
    {kDialogSelectProduct, kSelectProductClear, kClientOptionSelectProductDialogPosition,
     kHelpSelectProduct},
    kStringProductName,
    kStringProductDescription,
    kStringProductCreated,
    kClientOptionSelectProductColumnLayout,
    kBitmapSelectProduct,
};

const CatalogueSelectionResources kSteps = {
    {kDialogSelectStep, kSelectStepClear, kClientOptionSelectStepDialogPosition, kHelpSelectStep},
    kStringStepName,
    kStringStepDescription,
    kStringStepCreated,
    kClientOptionSelectStepColumnLayout,
    kBitmapSelectStep,
};

// Descriptions show on one line: carriage returns go, line feeds become
// spaces.
CBrixString OneLine(const CBrixString& text) {
    // A line break of "\r\n" thus gives one space, not two: "a\r\nb" becomes "a b".
    QString line = ui::ToQString(text);
    line.remove(QChar('\r'));
    line.replace(QChar('\n'), QChar(' '));
    return ui::FromQString(line);
}

}  // namespace

// ---- The list ----

CSelectCatalogueDisplay::CSelectCatalogueDisplay(CSelectCatalogueDialog* dialog,
                                                 const CatalogueSelectionResources& resources)
    : CSelectionList(resources.widths_option), dialog_(dialog), resources_(resources) {
    SetOwner(dialog);
}

bool CSelectCatalogueDisplay::CreateColumns() {
    bool ok = AddColumnByStringId(resources_.name_column, CColumnViewControlColumnEntry::kText);
    // The call stands before "&& ok" so that the remaining columns are still added after one
    // fails, while the failure is still reported.
    ok = AddColumnByStringId(resources_.description_column, CColumnViewControlColumnEntry::kText) && ok;
    ok = AddColumnByStringId(resources_.created_column, CColumnViewControlColumnEntry::kDate) && ok;
    return ok;
}

bool CSelectCatalogueDisplay::LoadImages() { return LoadRowImages(resources_.bitmap); }

bool CSelectCatalogueDisplay::AddRecord(const CatalogueRecord& record) {
    auto* entry = new CSelectionListEntry(record.id);
    entry->SetColumnText(0, record.name);
    entry->SetColumnText(1, OneLine(record.description));
    entry->SetColumnText(2, FormatDateText(record.created, false, false));
    entry->SetImage(record.image);
    return AddEntry(entry);
}

// Goes through the dialog because the ids to select are held there. Rows picked since opening are
// not carried over: the selection is made again from the pre-selection or the chosen id.
void CSelectCatalogueDisplay::Reload() { dialog_->Fill(); }

bool CSelectCatalogueDisplay::ForEachSelectedProduct(const std::function<bool(int64_t)>& visitor) {
    if (GetMainFrame() == nullptr || dialog_->GetResultSet().empty()) {
        return false;
    }
    bool accepted = false;
    for (int64_t id : dialog_->GetResultSet()) {
        // Calling the visitor first keeps the walk going after an id was accepted; with the
        // operands swapped, the rest would be skipped.
        accepted = visitor(id) || accepted;
    }
    return accepted;
}

// ---- The dialog ----

CSelectCatalogueDialog::CSelectCatalogueDialog(CMainFrame* frame,
                                               const CatalogueSelectionResources& resources)
    : CSelectionDialog(frame, resources.dialog), list_(this, resources) {}

bool CSelectCatalogueDialog::OnInitDialog() {
    // The flags are read once here, so callers set them before the dialog opens. Allowing Clear
    // also turns on multiple selection, even without check boxes.
    list_.SetMultipleSelection(allow_clear_ || check_boxes_);
    list_.SetCheckBoxMode(check_boxes_);
    return CSelectionDialog::OnInitDialog();
}

void CSelectCatalogueDialog::Fill() {
    CMainFrame* frame = GetMainFrame();
    if (frame == nullptr || !list_.IsWindow()) {
        return;
    }
    frame->SetCursorShape(ui::CursorShape::Wait);
    ReloadCache(*frame);
    // Redraw and lock stay paired with the calls after the loop; a return added in between would
    // leave the list frozen.
    list_.SetRedraw(false);
    list_.Lock();
    list_.RemoveAllEntries();
    ForEachRecord(*frame, [this](const CatalogueRecord& record) { list_.AddRecord(record); });
    list_.BuildSortArray();
    list_.AutoSizeColumns();
    for (int32_t row = 0; row < list_.GetDisplayCount(); ++row) {
        auto* entry = static_cast<CSelectionListEntry*>(list_.GetEntryAt(row));
        const int64_t id = entry->GetObjectId();
        // A pre-selection that was given, even an empty one, takes the place of the chosen id. The
        // test for -1 keeps a row without an object from matching "nothing chosen".
        const bool wanted = pre_selection_ != nullptr ? pre_selection_->count(id) > 0
                                                      : id != -1 && id == chosen_id_;
        if (wanted) {
            // A single-selection list keeps only the last.
            if (!list_.IsMultipleSelection()) {
                // With a pre-selection of 3 and 7 shown in that order, row 3 is selected, then
                // dropped again when row 7 is reached.
                list_.DeselectAll();
            }
            list_.SelectEntryById(entry->GetId());
        }
    }
    list_.Unlock();
    list_.SetRedraw(true);
    list_.UpdateScrollBarsAndLayout();
    list_.Invalidate();
    frame->SetCursorShape(ui::CursorShape::Arrow);
    // Comes last, as the button states depend on the selection just made.
    UpdateButtons();
}

void CSelectCatalogueDialog::UpdateButtons() {
    const std::vector<int64_t> selected = SelectedObjectIds(list_);
    bool valid = false;
    for (int64_t id : selected) {
        // A selected row whose id is -1 does not count as a choice, so by itself it enables OK
        // only when clearing is allowed.
        valid = valid || id != -1;
    }
    if (ui::Window* ok = GetButton(ui::IDOK)) {
        ok->EnableWindow(allow_clear_ || valid);
    }
    ui::Window* clear = GetButton(resources_.clear_button);
    if (clear != nullptr && allow_clear_) {
        // Unlike OK, this counts selected rows whatever their ids are.
        clear->EnableWindow(!selected.empty());
    }
}

void CSelectCatalogueDialog::TakeResults() {
    const std::vector<int64_t> selected = SelectedObjectIds(list_);
    // Check-box mode writes only the result set and leaves the chosen id and name alone; the other
    // mode does the reverse. Callers read the result that matches the mode they set.
    if (check_boxes_) {
        result_set_.clear();
        result_set_.insert(selected.begin(), selected.end());
        return;
    }
    // Where several rows are selected, just the first id becomes the result.
    chosen_id_ = selected.empty() ? -1 : selected.front();
    CMainFrame* frame = GetMainFrame();
    chosen_name_ = chosen_id_ != -1 && frame != nullptr ? FindName(*frame, chosen_id_) : CBrixString();
}

void CSelectCatalogueDialog::SetNoneResults() {
    chosen_id_ = -1;
    chosen_name_.Empty();
    result_set_.clear();
}

void CSelectCatalogueDialog::OnClear() {
    // Also forgets the id Fill would select, so without a pre-selection a later reload does not
    // bring the old choice back.
    chosen_id_ = -1;
    list_.DeselectAll();
    UpdateButtons();
    list_.Invalidate();
}

// ---- Products and steps ----

CSelectProductDialog::CSelectProductDialog(CMainFrame* frame)
    : CSelectCatalogueDialog(frame, kProducts) {}

bool CSelectProductDialog::ReloadCache(CMainFrame& frame) { return frame.ReloadProductCache(); }

void CSelectProductDialog::ForEachRecord(CMainFrame& frame,
                                         const std::function<void(const CatalogueRecord&)>& visit) {
    // The position of the walk is held by the frame, so a visitor should not start another product
    // walk from inside this one.
    for (CClientDataProduct* product = frame.GetFirstProduct(); product != nullptr;
         product = frame.GetNextProduct()) {
        // Inactive products are listed too, told apart by picture 2 instead of 1.
        visit(CatalogueRecord{product->ID, product->Name, product->Description,
                              product->RecordCreationTimestamp, product->ProductActive ? 1 : 2});
    }
    // The visitor has no way to stop the walk, so this point is reached after the last record, or
    // at once when the cache is empty.
    frame.EndProductIteration();
}

CBrixString CSelectProductDialog::FindName(CMainFrame& frame, int64_t id) {
    const CClientDataProduct* product = frame.FindProduct(id);
    return product != nullptr ? product->Name : CBrixString();
}

CSelectStepDialog::CSelectStepDialog(CMainFrame* frame) : CSelectCatalogueDialog(frame, kSteps) {}

bool CSelectStepDialog::ReloadCache(CMainFrame& frame) { return frame.ReloadWorkflowStepCache(); }

void CSelectStepDialog::ForEachRecord(CMainFrame& frame,
                                      const std::function<void(const CatalogueRecord&)>& visit) {
    for (CClientDataWorkflowStep* step = frame.GetFirstWorkflowStep(); step != nullptr;
         step = frame.GetNextWorkflowStep()) {
        // Steps have no active flag here, so they all share picture 1.
        visit(CatalogueRecord{step->ID, step->Name, step->Description,
                              step->RecordCreationTimestamp, 1});
    }
    frame.EndWorkflowStepIteration();
}

CBrixString CSelectStepDialog::FindName(CMainFrame& frame, int64_t id) {
    const CClientDataWorkflowStep* step = frame.FindWorkflowStep(id);
    return step != nullptr ? step->Name : CBrixString();
}
