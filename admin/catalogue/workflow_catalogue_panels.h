#pragma once

#include "admin/catalogue/catalogue_panel.h"
#include "admin/catalogue/workflow_catalogue_traits.h"

// The step and transition catalogues: plain list panels of their kinds.
class CManageWorkflowStepsPanel : public CCataloguePanel<WorkflowStepCatalogue> {
public:
    using CCataloguePanel::CCataloguePanel;
};

class CManageWorkflowTransitionsPanel : public CCataloguePanel<WorkflowTransitionCatalogue> {
public:
    using CCataloguePanel::CCataloguePanel;
};
