/*
 * Holds four constant tables, one per workflow catalogue, with the command ids, message texts,
 * flags and name dialog resources of that kind. Values are matched to the fields of
 * CatalogueKindDefinition by position alone, so an inserted value shifts those after it, and the
 * two neighbouring flags can be swapped without a compile error. The tables are private to this
 * file; the traits structs reach them through the getters at the end.
 */
#include "admin/catalogue/workflow_catalogue_traits.h"
#include "admin/resources/workflow_resource_ids.h"

namespace {

// Every workflow catalogue lets the Delete key reach the server for a
// referenced record: the server's "in use" answer says why it stays.
const CatalogueKindDefinition kWorkflowStep = {
    EAdminList::kWorkflowSteps,
    ID_ADD_WORKFLOW_STEP,
    ID_EDIT_WORKFLOW_STEP,
    ID_DELETE_WORKFLOW_STEP,
    IDS_DELETE_WORKFLOW_STEP,
    IDS_WORKFLOW_STEP_IN_USE,
    IDS_DELETE_WORKFLOW_STEP_ERROR,
    true,
    true,
    {IDD_ADD_WORKFLOW_STEP, IDC_WORKFLOW_STEP_NAME, IDC_WORKFLOW_STEP_DESCRIPTION,
     IDS_ADD_WORKFLOW_STEP, IDS_EDIT_WORKFLOW_STEP, IDS_ADDING_WORKFLOW_STEP,
     IDS_UPDATING_WORKFLOW_STEP, IDS_WORKFLOW_STEP_EXISTS, IDS_WORKFLOW_STEP_ERROR,
     kHelpTopicAddWorkflowStep, kHelpTopicEditWorkflowStep},
};

const CatalogueKindDefinition kWorkflowTransition = {
    EAdminList::kWorkflowTransitions,
    ID_ADD_WORKFLOW_TRANSITION,
    ID_EDIT_WORKFLOW_TRANSITION,
    ID_DELETE_WORKFLOW_TRANSITION,
    IDS_DELETE_WORKFLOW_TRANSITION,
    IDS_WORKFLOW_TRANSITION_IN_USE,
    IDS_DELETE_WORKFLOW_TRANSITION_ERROR,
    true,
    true,
    {IDD_ADD_WORKFLOW_TRANSITION, IDC_WORKFLOW_TRANSITION_NAME,
     IDC_WORKFLOW_TRANSITION_DESCRIPTION, IDS_ADD_WORKFLOW_TRANSITION,
     IDS_EDIT_WORKFLOW_TRANSITION, IDS_ADDING_WORKFLOW_TRANSITION,
     IDS_UPDATING_WORKFLOW_TRANSITION, IDS_WORKFLOW_TRANSITION_EXISTS,
     IDS_WORKFLOW_TRANSITION_ERROR, kHelpTopicAddWorkflowTransition,
     kHelpTopicEditWorkflowTransition},
};

// The first flag is true here and false for schemas, whose row is not selected again after an
// edit. The second is true in all four tables, because the Delete key reaches the server for each
// of these kinds.
const CatalogueKindDefinition kWorkflow = {
    EAdminList::kWorkflows,
    ID_ADD_WORKFLOW,
    ID_EDIT_WORKFLOW,
    ID_DELETE_WORKFLOW,
    IDS_DELETE_WORKFLOW,
    IDS_WORKFLOW_IN_USE,
    IDS_DELETE_WORKFLOW_ERROR,
    true,
    true,
    {IDD_ADD_WORKFLOW, IDC_WORKFLOW_NAME, IDC_WORKFLOW_DESCRIPTION, IDS_ADD_WORKFLOW,
     IDS_EDIT_WORKFLOW, IDS_ADDING_WORKFLOW, IDS_UPDATING_WORKFLOW, IDS_WORKFLOW_EXISTS,
     IDS_WORKFLOW_ERROR, kHelpTopicAddWorkflow, kHelpTopicEditWorkflow},
};

// The schema's name dialog only edits (it keeps its template's caption);
// after an edit no row is selected.
const CatalogueKindDefinition kWorkflowSchema = {
    EAdminList::kWorkflowSchemas,
    ID_ADD_WORKFLOW_SCHEMA,
    ID_EDIT_WORKFLOW_SCHEMA,
    ID_DELETE_WORKFLOW_SCHEMA,
    IDS_DELETE_WORKFLOW_SCHEMA,
    IDS_WORKFLOW_SCHEMA_IN_USE,
    IDS_DELETE_WORKFLOW_SCHEMA_ERROR,
    false,
    true,
    {IDD_EDIT_WORKFLOW_SCHEMA, IDC_WORKFLOW_SCHEMA_NAME, IDC_WORKFLOW_SCHEMA_DESCRIPTION, 0, 0,
     0, IDS_UPDATING_WORKFLOW_SCHEMA, IDS_WORKFLOW_SCHEMA_EXISTS, IDS_WORKFLOW_SCHEMA_ERROR, 0,
     kHelpTopicEditWorkflowSchema},
};

}  // namespace

// The reference stays valid for the whole run, since the table has static storage.
const CatalogueKindDefinition& GetWorkflowStepKind() { return kWorkflowStep; }
const CatalogueKindDefinition& GetWorkflowTransitionKind() { return kWorkflowTransition; }
const CatalogueKindDefinition& GetWorkflowKind() { return kWorkflow; }
// Where the other tables have an add caption, an edit caption, an adding text and an add help
// topic, the schema table has 0.
const CatalogueKindDefinition& GetWorkflowSchemaKind() { return kWorkflowSchema; }
