#pragma once

#include <cstdint>
#include <functional>

class CMainFrame;

// How the products panel lets the administrator choose a product's
// workflow schema: the "Select Workflow Schema" dialog, which the workflow
// panels provide. The chooser answers the dialog's result (IDOK when a
// schema was chosen) and puts the chosen schema id in *schema_id. Until one
// is set, the panel's Select Workflow Schema command stays disabled.
using CWorkflowSchemaChooser =
    std::function<int64_t(CMainFrame* frame, int64_t product_id, int64_t* schema_id)>;

// An empty chooser takes the command away again.
void SetWorkflowSchemaChooser(CWorkflowSchemaChooser chooser);
const CWorkflowSchemaChooser& GetWorkflowSchemaChooser();
