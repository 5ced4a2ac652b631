#pragma once

#include <QTimer>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "admin/catalogue/admin_list_display.h"
#include "admin/catalogue/manage_workflow_panel.h"
#include "admin/catalogue/workflow_picker_dialog.h"
#include "admin/testing/admin_frame_fixture.h"
#include "admin/workflow_editor/workflow_editor.h"
#include "admin_protocol/catalogue_records.h"
#include "client_protocol/client_interface.h"

// One step box as the server keeps it: step id, box, entry and terminal.
struct SavedBox {
    int64_t step_id;
    ui::Rect box;
    bool entry;
    bool terminal;
};

// The administrator's frame logged in to the real server, with the
// program's diagram panes, and a second administrator connection that
// makes the catalogue records and reads back what the panes saved.
class EditorTest : public AdminFrameTest {
protected:
    void SetUp() override;
    void TearDown() override;

    int64_t AddStep(const char* name);
    int64_t AddTransition(const char* name);
    int64_t AddWorkflow(const char* name);
    // Saves a drawing directly: boxes (step id, box; the first the entry,
    // the last of several the terminal step)
    // and arrows (from step, to step, transition).
    bool SaveDrawing(int64_t workflow_id, const std::vector<std::pair<int64_t, ui::Rect>>& boxes,
                     const std::vector<std::vector<int64_t>>& arrows);
    // An item of a product whose schema gives the first item type this
    // workflow, made through the client protocol (it starts at the entry
    // step); its id or -1.
    int64_t MakeItemIn(int64_t workflow_id);
    // An item of the item type in a new product on the schema, made as
    // MakeItemIn makes its item (once per test); its id or -1.
    int64_t MakeItemOf(int64_t schema_id, int64_t item_type_id);
    int32_t StepItemCount(int64_t workflow_id, int64_t step_id);

    // Shows the workflows panel afresh (it loads the catalogues as it
    // opens) with the workflow of that name open in its editor.
    CManageWorkflowPanel* OpenWorkflowsPanel(const std::string& workflow);
    static CWorkflowEditor& EditorOf(CManageWorkflowPanel& panel);
    static int32_t FindRow(CAdminListDisplay& list, const std::string& name);
    static std::vector<std::string> ListedNames(CAdminListDisplay& list);

    // Answers the next step or transition picker: records the names it
    // offers, then chooses the name (or cancels for an empty name). Keep
    // the timer until the picker has run.
    template <class Picker>
    std::unique_ptr<QTimer> AnswerPicker(const std::string& name,
                                         std::vector<std::string>* offered = nullptr) {
        return WhenOpen<Picker>([name, offered](Picker& picker) {
            CAdminListDisplay& list = picker.GetList();
            EXPECT_TRUE(WaitUntil([&] { return list.GetDisplayCount() > 0 || name.empty(); }));
            if (offered != nullptr) *offered = ListedNames(list);
            const int32_t row = FindRow(list, name);
            if (name.empty() || row < 0) {
                picker.OnCommand(ui::IDCANCEL, ui::BN_CLICKED);
                return;
            }
            list.DeselectAll();
            list.SelectRow(row);
            picker.OnCommand(ui::IDOK, ui::BN_CLICKED);
        });
    }

    // Places a new step at the point through Add Step and the picker.
    void PlaceStep(CWorkflowEditor& editor, ui::Point at, const std::string& name,
                   std::vector<std::string>* offered = nullptr);
    // Draws an arrow from one point to another through Add Transition.
    void DrawArrow(CWorkflowEditor& editor, ui::Point from, ui::Point to, const std::string& name,
                   std::vector<std::string>* offered = nullptr);
    // Presses a tool bar button of the editor.
    static void Press(CWorkflowEditor& editor, int32_t command);
    static bool IsEnabled(CWorkflowEditor& editor, int32_t command);

    std::vector<SavedBox> SavedBoxes(int64_t workflow_id);
    // From step, to step, transition of each saved arrow.
    std::vector<std::vector<int64_t>> SavedArrows(int64_t workflow_id);

    std::unique_ptr<CAdminInterface> reader_;
    std::unique_ptr<CClientInterface> maker_;
};
