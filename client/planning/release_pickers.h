#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <vector>

#include "client/planning/select_product_release_display.h"
#include "foundation/text/brix_string.h"

class CClientDataProductRelease;

// "Select Product Release" of the release filters: ticks releases of a set
// of products among the active releases of the main frame's cache. The
// Product column shows only for two or more products. OK returns the ticked
// releases (none ticked: an empty result); Cancel, the close box and the
// close after "no releases" leave the caller's filter as it was (IDCANCEL).
class CFilterSelectProductReleaseDialog : public CSelectionDialog {
public:
    explicit CFilterSelectProductReleaseDialog(CMainFrame* frame);

    // ---- Inputs ----
    // The products whose releases are offered; false for an empty list.
    bool SetProducts(const std::vector<int64_t>& product_ids);
    // Ticked at opening; stays the caller's.
    void SetPreSelection(const std::set<int64_t>* release_ids) { pre_selection_ = release_ids; }
    void SetMultipleSelection(bool multiple) { multiple_ = multiple; }
    // The first product of the set; -1 when it is empty.
    int64_t GetFirstProductId() const;

    // ---- Results ----
    // Visits each ticked release id; false without a main frame or with an
    // empty result, else whether the visitor accepted any.
    bool ForEachSelectedRelease(const std::function<bool(int64_t)>& visitor) const;
    const std::vector<int64_t>& GetResult() const { return result_; }
    CSelectProductReleaseDisplay& GetDisplay() { return list_; }

    bool OnInitDialog() override;
    void UpdateButtons() override;

protected:
    CClientColumnViewControl* GetList() override { return &list_; }
    void Fill() override { LoadReleases(); }
    void TakeResults() override;
    void SetNoneResults() override { result_.clear(); }
    void OnClear() override;

private:
    // Lists the active releases of the products and ticks the
    // pre-selection; true when any row was added.
    bool LoadReleases();

    CSelectProductReleaseDisplay list_;
    std::vector<int64_t> products_;
    const std::set<int64_t>* pre_selection_ = nullptr;
    bool multiple_ = true;
    bool available_ = false;
    std::vector<int64_t> result_;
};

// "Select Product Release" of the product definitions: picks one active
// release, less the releases of excluded products and the excluded
// releases. With nothing to offer (or, outside add mode, only one release)
// and a target named, it says so and ends as Cancel.
class CSelectProductReleaseDialog : public CSelectionDialog {
public:
    explicit CSelectProductReleaseDialog(CMainFrame* frame);

    // ---- Inputs ----
    // Also the release selected at opening.
    void SetChosenReleaseId(int64_t id) { chosen_id_ = id; }
    void SetExcludedProducts(const std::set<int64_t>* ids) { excluded_products_ = ids; }
    void SetExcludedReleases(const std::set<int64_t>* ids) { excluded_releases_ = ids; }
    void SetAddMode(bool add) { add_mode_ = add; }
    // The name of what the releases are for, used in the "none" message; no
    // message without it.
    void SetTargetName(const CBrixString* name) { target_name_ = name; }

    // ---- Results ----
    int64_t GetChosenReleaseId() const { return chosen_id_; }
    CSelectProductReleaseDisplay& GetDisplay() { return list_; }

    bool OnInitDialog() override;
    void UpdateButtons() override;

protected:
    CClientColumnViewControl* GetList() override { return &list_; }
    void Fill() override;
    void TakeResults() override { chosen_id_ = list_.GetSelectedReleaseId(); }
    void SetNoneResults() override { chosen_id_ = -1; }

private:
    CSelectProductReleaseDisplay list_;
    int64_t chosen_id_ = -1;
    const std::set<int64_t>* excluded_products_ = nullptr;
    const std::set<int64_t>* excluded_releases_ = nullptr;
    bool add_mode_ = true;
    const CBrixString* target_name_ = nullptr;
    int32_t offered_ = 0;
};
