#pragma once

#include <memory>
#include <vector>

#include "admin/workflow_editor/workflow_diagram.h"
#include "admin/workflow_editor/workflow_edit_entity_step.h"
#include "admin/workflow_editor/workflow_edit_entity_transition.h"
#include "desktop/ui/off_screen_device_context.h"
#include "platform/ui/image_list.h"
#include "platform/ui/testing/gui_harness.h"

// A diagram over a white off-screen buffer: the window side the entities
// need, with the layer's dialog font and the administrator's step marks.
class TestDiagram : public CWorkflowDiagram {
public:
    explicit TestDiagram(ui::Rect client = ui::Rect{0, 0, 400, 300});

    COffScreenDeviceContext* GetOffScreenContext() override { return &context_; }
    ui::Font GetDiagramFont() const override { return font_; }
    ui::Point GetScrollOffsets() const override { return scroll; }
    ui::Rect GetDiagramClientRect() const override { return client_; }
    const ui::ImageList* GetStepImages() const override { return &images_; }
    bool ScrollIntoView(const ui::Rect& drawing_rect) override;

    // A placed step: its drawing rectangle, then its screen rectangle.
    CWorkflowEditEntityStep* AddStep(int64_t id, ui::Rect rect, const char* name = "");
    // A placed transition as the surface places one: registered, routed,
    // then listed.
    CWorkflowEditEntityTransition* Connect(CWorkflowEditEntityStep* source,
                                           CWorkflowEditEntityStep* target,
                                           const char* name = "");
    ui::MemoryDC& DC() { return *context_.GetDC(); }
    ui::Size Measure(const char* text);

    ui::Point scroll;
    std::vector<ui::Rect> scrolled_into_view;

private:
    COffScreenDeviceContext context_;
    ui::Font font_;
    ui::ImageList images_;
    ui::Rect client_;
};
