#pragma once

#include <cstdint>

#include "client/planning/select_sprint_display.h"

// "Select Sprint": picks one sprint of the main frame's sprint cache, only
// those of one product and target release when both ids are set. With the
// allow-clear flag the chosen sprint is selected at opening and Clear shows
// (OK then returns -1 for no sprint).
class CSelectSprintDialog : public CSelectionDialog {
public:
    explicit CSelectSprintDialog(CMainFrame* frame);

    // ---- Inputs ----
    void SetProductAndRelease(int64_t product_id, int64_t release_id) {
        product_id_ = product_id;
        release_id_ = release_id;
    }
    void SetAllowClear(bool allow) { allow_clear_ = allow; }
    // Selected at opening when clearing is allowed.
    void SetChosenSprintId(int64_t id) { chosen_id_ = id; }

    // ---- Results ----
    int64_t GetChosenSprintId() const { return chosen_id_; }
    CSelectSprintDisplay& GetSprints() { return sprints_; }

    bool OnInitDialog() override;
    void UpdateButtons() override;
    bool IsClearShown() const override { return allow_clear_; }

protected:
    CClientColumnViewControl* GetList() override { return &sprints_.GetDisplay(); }
    void Fill() override;
    void TakeResults() override { chosen_id_ = sprints_.GetSelectedSprintId(); }
    void SetNoneResults() override { chosen_id_ = -1; }
    void OnClear() override;

private:
    CSelectSprintDisplay sprints_;
    int64_t product_id_ = -1;
    int64_t release_id_ = -1;
    int64_t chosen_id_ = -1;
    bool allow_clear_ = false;
};
