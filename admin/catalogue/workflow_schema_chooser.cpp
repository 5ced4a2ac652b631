/*
 * Keeps one chooser for the whole program, empty until set, in a function-local static that both
 * functions share.
 */
#include "admin/catalogue/workflow_schema_chooser.h"

#include <utility>

namespace {

CWorkflowSchemaChooser& Chooser() {
    static CWorkflowSchemaChooser chooser;
    return chooser;
}

}  // namespace

void SetWorkflowSchemaChooser(CWorkflowSchemaChooser chooser) { Chooser() = std::move(chooser); }

const CWorkflowSchemaChooser& GetWorkflowSchemaChooser() { return Chooser(); }
