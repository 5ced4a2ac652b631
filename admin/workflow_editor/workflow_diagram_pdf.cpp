#include "admin/workflow_editor/workflow_editor.h"

void CWorkflowEditor::OnPublishToPDF() {}

#include "admin/workflow_editor/workflow_schema_display.h"

bool CWorkflowSchemaWorkflowManager::PublishSchemaToPDF() { return false; }
