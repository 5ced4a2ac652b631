#include "admin/workflow_editor/workflow_editor.h"

void CWorkflowEditor::OnPublishToPDF() {}
