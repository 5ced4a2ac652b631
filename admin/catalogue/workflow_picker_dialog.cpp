/*
 * Defines the four pickers as constant pairs of dialog resources and list kind, which the dialog
 * classes take by reference in their constructors. All four share the list control id, so each
 * dialog template needs a control with that id; the template, position option and help topic
 * differ.
 */
#include "admin/catalogue/workflow_picker_dialog.h"

#include "admin/resources/workflow_resource_ids.h"
#include "admin/shell/administrator_options.h"

namespace {

// The list kind is separate from the kWorkflowSteps of the steps catalogue, so the picker has its
// own columns and stored layout.
const WorkflowPickerDefinition kSelectStep = {
    {IDD_SELECT_STEP, IDC_WORKFLOW_PICKER_LIST, kAdminOptionSelectStepDialogPosition,
     kHelpTopicSelectWorkflowStep},
    EAdminList::kSelectWorkflowStep};
const WorkflowPickerDefinition kSelectTransition = {
    {IDD_SELECT_TRANSITION, IDC_WORKFLOW_PICKER_LIST, kAdminOptionSelectTransitionDialogPosition,
     kHelpTopicSelectWorkflowTransition},
    EAdminList::kSelectWorkflowTransition};
const WorkflowPickerDefinition kSelectWorkflow = {
    {IDD_SELECT_WORKFLOW, IDC_WORKFLOW_PICKER_LIST, kAdminOptionSelectWorkflowDialogPosition,
     kHelpTopicSelectWorkflow},
    EAdminList::kSelectWorkflow};
const WorkflowPickerDefinition kSelectWorkflowSchema = {
    {IDD_SELECT_WORKFLOW_SCHEMA, IDC_WORKFLOW_PICKER_LIST,
     kAdminOptionSelectWorkflowSchemaDialogPosition, kHelpTopicSelectWorkflowSchema},
    EAdminList::kSelectWorkflowSchema};

}  // namespace

const WorkflowPickerDefinition& GetSelectStepPicker() { return kSelectStep; }
const WorkflowPickerDefinition& GetSelectTransitionPicker() { return kSelectTransition; }
const WorkflowPickerDefinition& GetSelectWorkflowPicker() { return kSelectWorkflow; }
const WorkflowPickerDefinition& GetSelectWorkflowSchemaPicker() { return kSelectWorkflowSchema; }
