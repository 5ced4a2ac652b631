#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "admin_protocol/catalogue_records.h"
#include "platform/ui/window.h"

class CManageWorkflowSchemaPanel;

// The right pane of the schemas panel: one tab per item type of the
// selected schema with that item type's workflow. The panel knows it only
// through this interface; the schema display is made by the factory below.
class CWorkflowSchemaPane {
public:
    virtual ~CWorkflowSchemaPane() = default;

    // Makes the pane's window as a child of the panel, its owner.
    virtual bool CreatePane(CManageWorkflowSchemaPanel* panel, int32_t id) = 0;
    virtual ui::Window* GetPaneWindow() = 0;
    // Shows the schema (null: nothing).
    virtual void ShowSchema(const CKorvaneDataWorkflowSchemaDefinition* schema) = 0;
    // Rebuilds the tabs of the schema and selects the item type's.
    virtual void ShowSchemaItemType(const CKorvaneDataWorkflowSchemaDefinition* schema,
                                    int64_t item_type_id) = 0;
};

// Until the schema display is built into the program: a blank pane that
// remembers which schema and item type it shows.
class CWorkflowSchemaStandIn : public ui::Window, public CWorkflowSchemaPane {
public:
    bool CreatePane(CManageWorkflowSchemaPanel* panel, int32_t id) override;
    ui::Window* GetPaneWindow() override { return this; }
    void ShowSchema(const CKorvaneDataWorkflowSchemaDefinition* schema) override;
    void ShowSchemaItemType(const CKorvaneDataWorkflowSchemaDefinition* schema,
                            int64_t item_type_id) override;
    int64_t GetSchemaId() const { return schema_id_; }
    int64_t GetItemTypeId() const { return item_type_id_; }
    void OnPaint(ui::DC& dc) override;

private:
    int64_t schema_id_ = -1;
    int64_t item_type_id_ = -1;
};

using CWorkflowSchemaPaneFactory = std::function<std::unique_ptr<CWorkflowSchemaPane>()>;
// An empty factory gives the stand-in again.
void SetWorkflowSchemaPaneFactory(CWorkflowSchemaPaneFactory factory);
std::unique_ptr<CWorkflowSchemaPane> MakeWorkflowSchemaPane();
