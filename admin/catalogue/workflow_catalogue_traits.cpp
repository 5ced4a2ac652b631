/*
 * Connects the generic list panels to the admin server for the four workflow record kinds. Each
 * traits struct turns a list, add, update, delete or copy into one server request and passes the
 * answer back unchanged; only the schema Add sends nothing. The two column functions turn a
 * record's fields into cell text by column index, each shared by two kinds with the same layout.
 */
#include "admin/catalogue/workflow_catalogue_traits.h"

#include "admin/catalogue/list_row_text.h"
#include "admin/shell/admin_interface.h"

namespace {

// The client's answer when nothing reached the server.
constexpr int32_t kFailed = 2;

}  // namespace

// The ColumnText template reads the timestamp and the count from the concrete record, so this one
// body serves both steps and transitions. A step with UseCount 3 gives RowCountText(3) in column
// 2, and RowImage gives its row image 2.
CBrixString WorkflowPartRows::PartColumnText(const CKorvaneDataNamed& record, int64_t created,
                                             int64_t references, int32_t column) {
    switch (column) {
    case 0:
        return record.Name;
    case 1:
        return RowDescriptionText(record.Description);
    case 2:
        return RowCountText(references);
    case 3:
        return RowDateText(created);
    // An index outside 0 to 3 gives empty text rather than a failure.
    default:
        return CBrixString();
    }
}

// The count sits in column 4 here, not in 2 as for steps and transitions, because two dates come
// before it. It is UseCount for a workflow and ProductCount for a schema.
CBrixString WorkflowDefinitionRows::DefinitionColumnText(const CKorvaneDataNamed& record,
                                                         int64_t created, int64_t modified,
                                                         int64_t references, int32_t column) {
    switch (column) {
    case 0:
        return record.Name;
    case 1:
        return RowDescriptionText(record.Description);
    case 2:
        return RowDateText(created);
    case 3:
        return RowDateText(modified);
    case 4:
        return RowCountText(references);
    default:
        return CBrixString();
    }
}

bool WorkflowStepCatalogue::List(CAdminInterface& server, CBrixList& list) {
    return server.GetWorkflowSteps(list, true);
}
// Unlike Update, this does not send record.ID; the caller's id pointer goes along instead.
int32_t WorkflowStepCatalogue::Add(CAdminInterface& server, const Record& record, int64_t* id) {
    return server.AddWorkflowStep(record.Name, record.Description, id);
}
bool WorkflowStepCatalogue::Update(CAdminInterface& server, const Record& record) {
    return server.UpdateWorkflowStep(record.ID, record.Name, record.Description);
}
int32_t WorkflowStepCatalogue::Delete(CAdminInterface& server, int64_t id) {
    return server.DeleteWorkflowStep(id);
}

bool WorkflowTransitionCatalogue::List(CAdminInterface& server, CBrixList& list) {
    return server.GetWorkflowTransitions(list, true);
}
int32_t WorkflowTransitionCatalogue::Add(CAdminInterface& server, const Record& record,
                                         int64_t* id) {
    return server.AddWorkflowTransition(record.Name, record.Description, id);
}
bool WorkflowTransitionCatalogue::Update(CAdminInterface& server, const Record& record) {
    return server.UpdateWorkflowTransition(record.ID, record.Name, record.Description);
}
int32_t WorkflowTransitionCatalogue::Delete(CAdminInterface& server, int64_t id) {
    return server.DeleteWorkflowTransition(id);
}

bool WorkflowCatalogue::List(CAdminInterface& server, CBrixList& list) {
    return server.GetWorkflowDefinitions(list, true);
}
int32_t WorkflowCatalogue::Add(CAdminInterface& server, const Record& record, int64_t* id) {
    return server.AddWorkflow(record.Name, record.Description, id);
}
bool WorkflowCatalogue::Update(CAdminInterface& server, const Record& record) {
    return server.UpdateWorkflow(record.ID, record.Name, record.Description);
}
int32_t WorkflowCatalogue::Delete(CAdminInterface& server, int64_t id) {
    return server.DeleteWorkflow(id);
}
int32_t WorkflowCatalogue::Copy(CAdminInterface& server, int64_t source_id,
                                const CBrixString& name, int64_t* id) {
    return server.CopyWorkflow(source_id, name, id);
}

bool WorkflowSchemaCatalogue::List(CAdminInterface& server, CBrixList& list) {
    // Here -1 stands in for a product id and asks for every schema; the schema picker passes its
    // own product id to the same request.
    return server.GetWorkflowSchemas(list, -1);
}
int32_t WorkflowSchemaCatalogue::Add(CAdminInterface&, const Record&, int64_t*) {
    // Leaves *id unwritten, so a caller must check the result before reading it. The value 2
    // differs from the 0 and 1 that Copy uses for copied and exists.
    return kFailed;
}
bool WorkflowSchemaCatalogue::Update(CAdminInterface& server, const Record& record) {
    return server.UpdateWorkflowSchema(record.ID, record.Name, record.Description);
}
int32_t WorkflowSchemaCatalogue::Delete(CAdminInterface& server, int64_t id) {
    return server.DeleteWorkflowSchema(id);
}
int32_t WorkflowSchemaCatalogue::Copy(CAdminInterface& server, int64_t source_id,
                                      const CBrixString& name, int64_t* id) {
    return server.CopyWorkflowSchema(source_id, name, id);
}
