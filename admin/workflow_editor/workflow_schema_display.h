#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "admin/catalogue/record_map.h"
#include "admin/catalogue/workflow_schema_pane.h"
#include "admin/workflow_editor/diagram_pane_control.h"
#include "admin/workflow_editor/workflow_schema_workflow_editor.h"
#include "admin_protocol/catalogue_records.h"
#include "desktop/ui/tab_control.h"

class CDiagramTempPictures;
class CMainFrame;
class CPDFInterface;
namespace platform {
class PdfContent;
class PdfPage;
}  // namespace platform
class CManageWorkflowSchemaPanel;
class CWorkflowSchemaWorkflowManager;

// One item type of the shown schema: its tab, its editor, and the names
// the tab and title show.
struct CWorkflowSchemaWorkflowManagerDefEntry {
    CWorkflowSchemaWorkflowManager* manager = nullptr;
    int32_t tab_id = -1;
    CWorkflowSchemaWorkflowEditor editor;
    CBrixString item_type_name;
    CBrixString workflow_name;
    CKorvaneDataWorkflowSchemaWorkflowDefinition* entry = nullptr;  // the schema's
};

// The tabs of the shown schema, one per item type in the schema's order,
// each loading its workflow the first time it is shown. It also publishes
// the schema as a PDF document, a page per item type.
class CWorkflowSchemaWorkflowManager : public CTabControl {
public:
    CWorkflowSchemaWorkflowManager();
    ~CWorkflowSchemaWorkflowManager() override;

    void SetFrame(CMainFrame* frame) { frame_ = frame; }
    void SetPanel(CManageWorkflowSchemaPanel* panel) { panel_ = panel; }
    // Loads the item type and workflow names, then builds the tabs.
    bool Create(ui::Window* parent);

    bool ShowSchema(CKorvaneDataWorkflowSchemaDefinition* schema);
    // As ShowSchema, selecting the item type's tab (none without one).
    bool RefreshItemTypeTab(CKorvaneDataWorkflowSchemaDefinition* schema, int64_t item_type_id);
    bool RefreshShownSchema(CKorvaneDataWorkflowSchemaDefinition* schema);

    CKorvaneDataWorkflowSchemaDefinition* GetSchema() const { return schema_; }
    // The entry of the selected tab; null without one.
    CWorkflowSchemaWorkflowManagerDefEntry* GetCurrentEntry() const;
    const std::vector<std::unique_ptr<CWorkflowSchemaWorkflowManagerDefEntry>>& GetEntries()
        const {
        return entries_;
    }
    int32_t GetItemTypeCount() { return item_types_.GetCount(); }
    CMainFrame* GetFrame() const { return frame_; }
    CManageWorkflowSchemaPanel* GetPanel() const { return panel_; }

    void OnTabSelected(CTabControlTab* tab) override;
    bool PublishSchemaToPDF();
    // One item type's page: header band, picture, page number; the page is
    // written. False when it could not be written whole.
    bool WriteItemTypePage(CWorkflowSchemaWorkflowManagerDefEntry& entry, CPDFInterface& pdf,
                           platform::PdfPage* page, platform::PdfContent* content, double* y,
                           CDiagramTempPictures& pictures, int32_t page_number);
    void WriteItemTypeHeader(CWorkflowSchemaWorkflowManagerDefEntry& entry, CPDFInterface& pdf,
                             platform::PdfContent* content, double* y);
    void WritePageNumber(CPDFInterface& pdf, platform::PdfContent* content, int32_t page_number);

private:
    bool BuildTabs();
    bool Rebuild(CKorvaneDataWorkflowSchemaDefinition* schema, int64_t item_type_id,
                 bool select_first);

    CMainFrame* frame_ = nullptr;
    CManageWorkflowSchemaPanel* panel_ = nullptr;
    CKorvaneDataWorkflowSchemaDefinition* schema_ = nullptr;
    std::vector<std::unique_ptr<CWorkflowSchemaWorkflowManagerDefEntry>> entries_;
    CRecordMap<CKorvaneDataItemType> item_types_;
    CRecordMap<CKorvaneDataWorkflowDefinition> workflows_;
    // While set, tab selections load nothing.
    bool building_ = false;
};

// The right pane of the schemas panel: a tool bar over the schema's tabs.
class CWorkflowSchemaWorkflowDisplay : public CDiagramPaneControl,
                                       public CWorkflowSchemaPane {
public:
    CWorkflowSchemaWorkflowDisplay();
    ~CWorkflowSchemaWorkflowDisplay() override;

    bool CreatePane(CManageWorkflowSchemaPanel* panel, int32_t id) override;
    ui::Window* GetPaneWindow() override { return this; }
    void ShowSchema(const CKorvaneDataWorkflowSchemaDefinition* schema) override;
    void ShowSchemaItemType(const CKorvaneDataWorkflowSchemaDefinition* schema,
                            int64_t item_type_id) override;

    CWorkflowSchemaWorkflowManager& GetManager() { return manager_; }
    void OnAddItemType();
    void OnDeleteItemType();

    void OnSize(int32_t type, int32_t cx, int32_t cy) override;
    void OnPaint(ui::DC& dc) override;
    bool LayoutInParent() override { return false; }

protected:
    bool IsCommandEnabled(int32_t command, bool* enabled) override;
    void RunCommand(int32_t command) override;

private:
    // The current tab's editor with a workflow drawn; null otherwise.
    CWorkflowSchemaWorkflowEditor* CurrentOpenEditor();

    CManageWorkflowSchemaPanel* panel_ = nullptr;
    CWorkflowSchemaWorkflowManager manager_;
};

// Has the schemas panel make a CWorkflowSchemaWorkflowDisplay as its pane.
void RegisterWorkflowSchemaDisplayPane();
