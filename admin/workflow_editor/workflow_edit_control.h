#pragma once

#include <cstdint>
#include <set>
#include <vector>

#include "admin/shell/ui/admin_native_display_control.h"
#include "admin/workflow_editor/stored_diagram.h"
#include "admin/workflow_editor/workflow_diagram.h"
#include "foundation/images/brix_image.h"
#include "platform/ui/image_list.h"

class CWorkflowEditEntityBase;
class CWorkflowEditorBase;

// The window a workflow diagram is drawn and edited in: it loads the
// entities from a workflow's definition (108), saves them back (107),
// paints them over the fixed grid, scrolls, and runs the mouse and keys:
// selecting, dragging steps, placing new steps and transitions, editing,
// deleting and marking the special steps. Its owner, the editor part of the
// window that holds it, gives the open workflow, the catalogues and the
// scroll bars.
class CWorkflowEditControl : public CAdminNativeDisplayControl, public CWorkflowDiagram {
public:
    static constexpr int32_t kControlId = 280;
    // Scroll steps of the bars' arrows and pages, and of the wheel.
    static constexpr int32_t kScrollStep = 50;
    static constexpr int32_t kWheelStep = 40;

    CWorkflowEditControl();
    ~CWorkflowEditControl() override;

    void SetOwner(CWorkflowEditorBase* owner) { owner_ = owner; }
    CWorkflowEditorBase* GetOwner() const { return owner_; }
    // The window of the editor that holds the surface.
    void SetEditorWindow(ui::Window* editor) { editor_window_ = editor; }

    bool Create(ui::Window* parent, int32_t id) override;

    bool LoadDefinition(int64_t workflow_id);
    bool SaveDefinition();
    // The drawing as it was loaded or last saved here: a save compares it
    // with the stored one first, so that another administrator's save is
    // never overwritten unseen.
    const CStoredDiagram& GetLoadedDiagram() const { return loaded_diagram_; }
    // Drops every entity, the selection, the offsets, the modified flag and
    // the removed steps; true when there was any entity.
    bool Clear();
    bool ClearAndRedraw();
    CWorkflowEditEntityBase* HitTest(ui::Point point);

    bool StartNewStep();
    bool StartNewTransition();
    bool EditSelectedEntity();
    bool DeleteSelectedEntity();
    bool CancelPendingOperation();
    bool SetSelectedAsEntryStep();
    bool SetSelectedAsInProgressStep();
    bool SetSelectedAsResolveStep();
    bool SetSelectedAsDeferStep();
    bool SetSelectedAsTerminalStep();
    bool ClearSelection();
    void DeselectAll();

    // A step that the entry step cannot reach along the transitions; false
    // without an entry step.
    bool HasUnreachableSteps();
    // Asks the server (122) whether any removed step still holds items.
    bool AnyRemovedStepHoldsItems();
    void ComputeExtent();
    // The whole drawing, without the grid, as a picture.
    bool RenderToImage(CBrixImage* image);

    bool IsModified() const { return modified_; }
    void SetModified(bool on) { modified_ = on; }
    CWorkflowEditEntityBase* GetSelection() const { return selection_; }
    bool IsSelectionPending() const;
    bool IsSelectionStep() const;
    ui::Size GetExtent() const { return extent_; }
    ui::Point GetScrollOffsets() const override { return offset_; }
    const std::set<int64_t>& GetRemovedSteps() const { return removed_steps_; }
    void ForgetRemovedSteps() { removed_steps_.clear(); }
    // The ids of the steps in the drawing, in map order.
    std::set<int64_t> GetStepIds() const;

    void SetEditingEnabled(bool on) { editing_enabled_ = on; }
    bool IsEditingEnabled() const { return editing_enabled_; }
    void SetTransitionsSelectable(bool on) { transitions_selectable_ = on; }
    void SetNotificationMarkers(bool on) { notification_markers_ = on; }

    // A double-clicked entity: the workflow surface edits it.
    virtual void EditRequest(CWorkflowEditEntityBase* entity);
    virtual int64_t GetSchemaId() const { return -1; }
    virtual int64_t GetItemTypeId() const { return -1; }
    bool ScrollIntoView(const ui::Rect& drawing_rect) override;
    virtual bool UpdateScrollBars();

    // The diagram's window side.
    COffScreenDeviceContext* GetOffScreenContext() override { return GetOffScreenDC(); }
    ui::Font GetDiagramFont() const override;
    ui::Rect GetDiagramClientRect() const override { return GetClientRect(); }
    const ui::ImageList* GetStepImages() const override { return &step_images_; }
    bool GetTextExtent(const CBrixString& text, ui::Size* size) override;

    // Handlers.
    void OnPaint(ui::DC& dc) override;
    // The steps and transitions drawn, named, where they stand in the window.
    std::vector<ui::ShownPart> GetShownParts() const override;
    void OnSize(int32_t type, int32_t cx, int32_t cy) override;
    void OnLButtonDown(uint32_t flags, ui::Point point) override;
    void OnLButtonUp(uint32_t flags, ui::Point point) override;
    void OnLButtonDblClk(uint32_t flags, ui::Point point) override;
    void OnMouseMove(uint32_t flags, ui::Point point) override;
    bool OnMouseWheel(uint32_t flags, int32_t delta, ui::Point point) override;
    void OnKeyDown(uint32_t key, uint32_t repeat, uint32_t flags) override;

    // ---- The keyboard (workflow_edit_keys.cpp) ----
    // Tab and Shift+Tab move the selection through the drawing; past its
    // last (first) entity the keyboard goes on to the next control.
    bool PreTranslateKey(const ui::KeyMessage& key) override;
    // Shift+F10 and the Menu key: the commands of the pane's tool bar, under
    // the selection.
    void OnContextMenuKey() override;
    // The entities in the order the keys visit them: the steps as they are
    // read (by rows, then from the left), then the transitions where they
    // can be selected.
    std::vector<CWorkflowEditEntityBase*> GetKeyOrder() const;
    // Selects the next (previous) entity, round from the end when wrap;
    // false when there was none to select.
    bool SelectAdjacent(bool forward, bool wrap);
    // The centre of a spot in view where a box of that size overlaps no
    // step: the first free one by rows from the top left.
    ui::Point FindFreeSpot(ui::Size box) const;
    // While a transition is drawn by keys: the step the arrows are on.
    CWorkflowEditEntityStep* GetTransitionCandidate() const { return transition_candidate_; }
    void OnHScroll(int32_t code, int32_t position, ui::Window* bar) override;
    void OnVScroll(int32_t code, int32_t position, ui::Window* bar) override;
    bool LayoutInParent() override { return false; }

private:
    // One special-step role: which flag of a step it is.
    using RoleSetter = void (CWorkflowEditEntityBase::*)(bool);
    using RoleGetter = bool (CWorkflowEditEntityBase::*)() const;
    bool SetSelectedRole(RoleSetter setter);
    void PaintEntities();
    void PlaceNewStep(ui::Point point);
    void ClickWhileDrawingTransition(ui::Point point);
    void PlaceNewTransition();
    void SelectByKey(CWorkflowEditEntityBase* entity);
    // The arrows while a transition is drawn: the next step it may join.
    bool MoveTransitionCandidate(bool forward);
    // Enter while a transition is drawn: the candidate becomes its source,
    // then its target.
    void ChooseTransitionCandidate();
    bool DeleteStep(CWorkflowEditEntityStep* step);
    // The offset after a scroll code, clamped into the bar's range.
    int32_t ScrolledOffset(int32_t offset, int32_t code, int32_t position, bool vertical);
    void AfterScroll();

    CWorkflowEditorBase* owner_ = nullptr;
    ui::Window* editor_window_ = nullptr;
    bool modified_ = false;
    CStoredDiagram loaded_diagram_;
    CWorkflowEditEntityBase* selection_ = nullptr;
    bool button_down_ = false;
    ui::Point offset_;
    ui::Size extent_;
    bool editing_enabled_ = true;
    bool transitions_selectable_ = true;
    bool notification_markers_ = false;
    ui::ImageList step_images_;
    std::set<int64_t> removed_steps_;
    // A new step or transition is held here until it is placed.
    std::unique_ptr<CWorkflowEditEntityStep> pending_step_;
    std::unique_ptr<CWorkflowEditEntityTransition> pending_transition_;
    CWorkflowEditEntityStep* transition_candidate_ = nullptr;
};
