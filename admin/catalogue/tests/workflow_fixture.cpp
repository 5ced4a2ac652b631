/*
 * Creates workflow records and reads them back through reader_, so that a test can prepare data
 * without going through a panel. The adders turn the server's status into an id or -1, and
 * SaveGraph and AddSchema take those ids, so steps, transitions and the workflow have to be added
 * first. The methods that read fetch a fresh list on every call and keep nothing between calls.
 */
#include "admin/catalogue/tests/workflow_fixture.h"

#include "admin_protocol/catalogue_records.h"
#include "foundation/text/owned_records.h"

namespace {

template <class Record>
std::vector<std::string> NamesOf(COwnedRecords<Record>& records) {
    std::vector<std::string> names;
    records.ForEach([&](Record& r) {
        CBrixString name = r.Name;
        names.push_back(name.GetAnsi());
    });
    return names;
}

}  // namespace

// A status of 0 means success. The call finishes before id is read, so the caller gets the id the
// call wrote, or -1 on another status.
int64_t WorkflowTest::AddStep(const char* name) {
    int64_t id = -1;
    return reader_->AddWorkflowStep(name, "", &id) == 0 ? id : -1;
}

int64_t WorkflowTest::AddTransition(const char* name) {
    int64_t id = -1;
    return reader_->AddWorkflowTransition(name, "", &id) == 0 ? id : -1;
}

int64_t WorkflowTest::AddWorkflow(const char* name) {
    int64_t id = -1;
    return reader_->AddWorkflow(name, "", &id) == 0 ? id : -1;
}

bool WorkflowTest::SaveGraph(int64_t workflow_id, const std::vector<int64_t>& steps,
                             const std::vector<GraphArrow>& arrows) {
    COwnedRecords<CKorvaneDataWorkflowDefinitionStep> boxes;
    int32_t left = 10;
    for (int64_t step : steps) {
        auto* box = new CKorvaneDataWorkflowDefinitionStep;
        box->WorkflowID = workflow_id;
        box->StepID = step;
        // Boxes stand 80 wide in one row with 40 between them: the first spans 10 to 90, the
        // second 130 to 210, the third 250 to 330.
        box->DrawingCoordLeft = left;
        box->DrawingCoordTop = 10;
        box->DrawingCoordRight = left + 80;
        box->DrawingCoordBottom = 50;
        // Ids are compared, not positions, so a graph of one step gets a box that is both entry
        // and terminal.
        box->EntryStep = step == steps.front();
        box->TerminalStep = step == steps.back();
        boxes.list().AddTail(box);
        left += 120;
    }
    COwnedRecords<CKorvaneDataWorkflowDefinitionTransition> lines;
    for (const auto& [from, to, transition] : arrows) {
        auto* line = new CKorvaneDataWorkflowDefinitionTransition;
        line->WorkflowID = workflow_id;
        line->SourceStepID = from;
        line->TargetStepID = to;
        line->TransitionID = transition;
        lines.list().AddTail(line);
    }
    return reader_->SaveWorkflowDefinition(workflow_id, boxes.list(), lines.list());
}

int64_t WorkflowTest::FirstItemTypeId() {
    COwnedRecords<CKorvaneDataItemType> types;
    reader_->GetItemTypes(types.list());
    int64_t id = -1;
    types.ForEach([&](CKorvaneDataItemType& t) {
        if (id == -1) id = t.ID;
    });
    return id;
}

std::string WorkflowTest::ItemTypeName(int64_t id) {
    COwnedRecords<CKorvaneDataItemType> types;
    reader_->GetItemTypes(types.list());
    std::string name;
    types.ForEach([&](CKorvaneDataItemType& t) {
        CBrixString text = t.Name;
        if (t.ID == id) name = text.GetAnsi();
    });
    return name;
}

int64_t WorkflowTest::AddSchema(const char* name, int64_t workflow_id) {
    int64_t schema = -1;
    int64_t entry = -1;
    // The entry needs the schema id that the first call fills in, and || keeps that order: if the
    // first call fails, the second is not made.
    if (reader_->AddWorkflowSchema(name, "", workflow_id, &schema) != 0 ||
        reader_->AddItemTypeToSchema(schema, workflow_id, FirstItemTypeId(), &entry) != 0) {
        return -1;
    }
    return schema;
}

std::vector<std::string> WorkflowTest::WorkflowNames() {
    COwnedRecords<CKorvaneDataWorkflowDefinition> records;
    reader_->GetWorkflowDefinitions(records.list(), true);
    return NamesOf(records);
}

std::vector<std::string> WorkflowTest::SchemaNames() {
    COwnedRecords<CKorvaneDataWorkflowSchemaDefinition> records;
    reader_->GetWorkflowSchemas(records.list(), -1);
    return NamesOf(records);
}
