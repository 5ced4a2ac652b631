#pragma once

#include <cstdint>
#include <functional>
#include <set>

#include "client/shell/selection_dialog.h"
#include "foundation/text/brix_string.h"

class CSelectCatalogueDialog;

// The numbers of a catalogue pick (products, workflow steps): the dialog's,
// the list's columns, widths option and pictures.
struct CatalogueSelectionResources {
    SelectionDialogResources dialog;
    int32_t name_column;
    int32_t description_column;
    int32_t created_column;
    int32_t widths_option;
    int32_t bitmap;
};

// One record of a catalogue as the pick lists it.
struct CatalogueRecord {
    int64_t id = -1;
    CBrixString name;
    CBrixString description;
    int64_t created = 0;
    int32_t image = 1;
};

// The list of a catalogue pick: name, description (on one line) and
// creation date, filled from the main frame's cache. F5 reloads it.
class CSelectCatalogueDisplay : public CSelectionList {
public:
    CSelectCatalogueDisplay(CSelectCatalogueDialog* dialog,
                            const CatalogueSelectionResources& resources);

    bool CreateColumns() override;
    bool LoadImages() override;
    // Reloads the cache, fills the list and selects the pre-selection again.
    void Reload() override;
    bool AddRecord(const CatalogueRecord& record);

    // Visits each id of the owning dialog's result set; false without a
    // main frame or with an empty set, else whether the visitor accepted
    // any.
    bool ForEachSelectedProduct(const std::function<bool(int64_t)>& visitor);

private:
    CSelectCatalogueDialog* dialog_;
    const CatalogueSelectionResources& resources_;
};

// Picks one catalogue object, or (in check-box mode) a set of them. With the
// allow-clear flag the list takes several and Clear shows.
class CSelectCatalogueDialog : public CSelectionDialog {
public:
    CSelectCatalogueDialog(CMainFrame* frame, const CatalogueSelectionResources& resources);

    // ---- Inputs ----
    void SetAllowClear(bool allow) { allow_clear_ = allow; }
    void SetCheckBoxes(bool on) { check_boxes_ = on; }
    // Selected at opening; stays the caller's.
    void SetPreSelection(const std::set<int64_t>* ids) { pre_selection_ = ids; }
    // Also the entry selected at opening when no pre-selection is given.
    void SetChosenId(int64_t id) { chosen_id_ = id; }

    // ---- Results ----
    int64_t GetChosenId() const { return chosen_id_; }
    const CBrixString& GetChosenName() const { return chosen_name_; }
    const std::set<int64_t>& GetResultSet() const { return result_set_; }
    CSelectCatalogueDisplay& GetDisplay() { return list_; }

    bool OnInitDialog() override;
    void UpdateButtons() override;
    bool IsClearShown() const override { return allow_clear_; }

    // Fetches the cache again; false when the fetch failed.
    virtual bool ReloadCache(CMainFrame& frame) = 0;
    // Visits the cached records in cache order.
    virtual void ForEachRecord(CMainFrame& frame,
                               const std::function<void(const CatalogueRecord&)>& visit) = 0;
    // The cached name of an id; empty when it is not cached.
    virtual CBrixString FindName(CMainFrame& frame, int64_t id) = 0;

    // Fills the list from the cache (reloaded first) and selects the
    // pre-selection.
    void Fill() override;

protected:
    CClientColumnViewControl* GetList() override { return &list_; }
    void TakeResults() override;
    void SetNoneResults() override;
    void OnClear() override;

private:
    CSelectCatalogueDisplay list_;
    int64_t chosen_id_ = -1;
    CBrixString chosen_name_;
    bool allow_clear_ = false;
    bool check_boxes_ = false;
    const std::set<int64_t>* pre_selection_ = nullptr;
    std::set<int64_t> result_set_;
};

// "Select Product": the active products the user may see (request 132).
class CSelectProductDialog : public CSelectCatalogueDialog {
public:
    explicit CSelectProductDialog(CMainFrame* frame);
    bool ReloadCache(CMainFrame& frame) override;
    void ForEachRecord(CMainFrame& frame,
                       const std::function<void(const CatalogueRecord&)>& visit) override;
    CBrixString FindName(CMainFrame& frame, int64_t id) override;
};

// "Select Workflow Step": the workflow steps (request 187).
class CSelectStepDialog : public CSelectCatalogueDialog {
public:
    explicit CSelectStepDialog(CMainFrame* frame);
    bool ReloadCache(CMainFrame& frame) override;
    void ForEachRecord(CMainFrame& frame,
                       const std::function<void(const CatalogueRecord&)>& visit) override;
    CBrixString FindName(CMainFrame& frame, int64_t id) override;
};
