#include "admin/catalogue/workflow_schema_pane.h"

#include <utility>

#include "admin/catalogue/manage_workflow_schema_panel.h"
#include "platform/ui/colour.h"
#include "platform/ui/dc.h"
#include "platform/ui/window_styles.h"

namespace {

CWorkflowSchemaPaneFactory& SchemaPaneFactory() {
    static CWorkflowSchemaPaneFactory factory;
    return factory;
}

}  // namespace

bool CWorkflowSchemaStandIn::CreatePane(CManageWorkflowSchemaPanel* panel, int32_t id) {
    return CreateEx(panel, id, ui::WS_CHILD | ui::WS_VISIBLE, ui::Rect{0, 0, 0, 0});
}

void CWorkflowSchemaStandIn::ShowSchema(const CKorvaneDataWorkflowSchemaDefinition* schema) {
    schema_id_ = schema != nullptr ? schema->ID : -1;
    item_type_id_ = -1;
}

void CWorkflowSchemaStandIn::ShowSchemaItemType(
    const CKorvaneDataWorkflowSchemaDefinition* schema, int64_t item_type_id) {
    // Must run before the item type is stored, because ShowSchema resets it to -1. A null schema
    // with item type 7 leaves both ids at -1.
    ShowSchema(schema);
    item_type_id_ = schema != nullptr ? item_type_id : -1;
}

void CWorkflowSchemaStandIn::OnPaint(ui::DC& dc) {
    dc.FillSolidRect(GetClientRect(), ui::RGB(255, 255, 255));
}

void SetWorkflowSchemaPaneFactory(CWorkflowSchemaPaneFactory factory) {
    SchemaPaneFactory() = std::move(factory);
}

std::unique_ptr<CWorkflowSchemaPane> MakeWorkflowSchemaPane() {
    if (SchemaPaneFactory()) {
        return SchemaPaneFactory()();
    }
    return std::make_unique<CWorkflowSchemaStandIn>();
}
