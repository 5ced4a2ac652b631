#pragma once

#include <cstdint>

#include "admin/catalogue/catalogue_panel.h"
#include "admin/catalogue/record_map.h"
#include "admin/catalogue/workflow_catalogue_traits.h"
#include "admin/shell/administrator_options.h"
#include "desktop/ui/splitter_window.h"
#include "desktop/ui/toolkit_messages.h"
#include "foundation/text/owned_records.h"

// Where a two-pane workflow panel keeps its splitter.
struct PaneSplitDefinition {
    int32_t splitter_id;
    int32_t left_limit;    // the splitter's least distance from the left edge
    int32_t right_limit;   // ... and from the right edge
    int32_t pane_option;   // the right pane's width and the panel's height
};

// The workflows and schemas panels: the list on the left, a pane of the
// selected record on the right, a splitter between them whose place is
// kept as the right pane's width. The panel also holds every workflow step
// and transition of the server, the catalogue the right pane looks names
// up in.
template <class Traits>
class CManageWorkflowBasePanel : public CCataloguePanel<Traits> {
public:
    CManageWorkflowBasePanel(const PaneSplitDefinition& split, CMainFrame* frame)
        : CCataloguePanel<Traits>(frame), split_(split) {}

    // Every step and transition again from the server; true when any came.
    bool LoadStepsAndTransitions() {
        steps_.RemoveAll();
        transitions_.RemoveAll();
        CMainFrame* frame = this->GetMainFrame();
        if (frame == nullptr) {
            return false;
        }
        CWaitCursorScope wait(this);
        bool any = false;
        COwnedRecords<CKorvaneDataWorkflowStep> steps;
        frame->GetAdminInterface().GetWorkflowSteps(steps.list(), true);
        for (void* v = steps.list().RemoveHead(); v != nullptr; v = steps.list().RemoveHead()) {
            auto* step = static_cast<CKorvaneDataWorkflowStep*>(v);
            any = steps_.Insert(step->ID, step) || any;
        }
        COwnedRecords<CKorvaneDataWorkflowTransition> transitions;
        frame->GetAdminInterface().GetWorkflowTransitions(transitions.list(), true);
        for (void* v = transitions.list().RemoveHead(); v != nullptr;
             v = transitions.list().RemoveHead()) {
            auto* transition = static_cast<CKorvaneDataWorkflowTransition*>(v);
            any = transitions_.Insert(transition->ID, transition) || any;
        }
        return any;
    }
    CRecordMap<CKorvaneDataWorkflowStep>& GetSteps() { return steps_; }
    CRecordMap<CKorvaneDataWorkflowTransition>& GetTransitions() { return transitions_; }
    CSplitterWindow& GetSplitter() { return splitter_; }

    bool Create(ui::Window* parent, int32_t id) override {
        if (!CCataloguePanel<Traits>::Create(parent, id)) {
            return false;
        }
        splitter_.orientation = CSplitterWindow::kVertical;
        splitter_.has_drag_cursor = true;
        if (!splitter_.Create(this, split_.splitter_id)) {
            return false;
        }
        LoadStepsAndTransitions();
        if (!CreatePane()) {
            return false;
        }
        // The right pane is a pane of the window, which F6 reaches; the
        // panel's command bar follows the list in the Tab order.
        if (ui::Window* pane = GetPaneWindow()) pane->SetPane(true);
        this->LayoutChildren();
        return true;
    }

    // The list left of the splitter, the pane right of it; the splitter
    // kept within its limits.
    void LayoutChildren() override {
        ui::Window* pane = GetPaneWindow();
        if (!this->IsWindow() || !this->list_.IsWindow() || pane == nullptr ||
            !pane->IsWindow() || !splitter_.IsWindow()) {
            CCataloguePanel<Traits>::LayoutChildren();
            return;
        }
        // The stored place needs the panel's width, which it reaches in
        // steps as the frame takes its size: until the user drags the
        // splitter, every layout places it again.
        if (!placed_by_user_ && this->GetClientRect().Width() > 0) {
            pane_restored_ = true;
            RestorePaneSize();
        }
        this->RepositionControlBars();
        const ui::Rect content = this->GetContentRect();
        splitter_.SetMargins(content.left, content.top, content.right, content.bottom);
        splitter_.minimum = content.left + split_.left_limit;
        splitter_.maximum = content.right - split_.right_limit;
        splitter_.ClampPosition();
        ui::Rect bar;
        if (!splitter_.GetRectInParent(&bar)) {
            return;
        }
        this->list_.MoveWindow(ui::Rect{content.left, content.top, bar.left, content.bottom});
        pane->MoveWindow(ui::Rect{bar.right, content.top, content.right, content.bottom});
        this->Invalidate();
    }

    // The stored width of the right pane, or half the panel.
    void RestorePaneSize() {
        const int32_t width = this->GetClientRect().Width();
        int32_t pane = 0;
        int32_t height = 0;
        CAdministratorOptions* options = this->GetAdminOptions();
        if (options != nullptr && options->GetPaneSize(split_.pane_option, &pane, &height)) {
            splitter_.SetPosition(pane < width ? width - pane : 0);
        } else {
            splitter_.SetPosition(width / 2);
        }
    }

    void SaveSettings() override {
        CAdministratorOptions* options = this->GetAdminOptions();
        if (options == nullptr || !splitter_.IsWindow() || !pane_restored_) {
            return;
        }
        const ui::Rect client = this->GetClientRect();
        options->SetPaneSize(split_.pane_option, client.Width() - splitter_.GetPosition(),
                             client.Height());
        options->SaveOptions();
    }

    int64_t OnMessage(uint32_t message, uint64_t w, int64_t l) override {
        if (message == ui::kMsgSplitterMoved && l == split_.splitter_id) {
            placed_by_user_ = true;
            if (this->GetClientRect().Height() > 0) {
                this->LayoutChildren();
            }
            return 0;
        }
        return CCataloguePanel<Traits>::OnMessage(message, w, l);
    }

protected:
    // Makes the right pane as a child of the panel.
    virtual bool CreatePane() = 0;
    virtual ui::Window* GetPaneWindow() = 0;

private:
    const PaneSplitDefinition& split_;
    CSplitterWindow splitter_;
    bool pane_restored_ = false;
    bool placed_by_user_ = false;
    CRecordMap<CKorvaneDataWorkflowStep> steps_;
    CRecordMap<CKorvaneDataWorkflowTransition> transitions_;
};
