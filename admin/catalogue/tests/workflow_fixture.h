#pragma once

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "admin/catalogue/tests/catalogue_fixture.h"

// One arrow of a saved graph: from step, to step, the transition.
using GraphArrow = std::tuple<int64_t, int64_t, int64_t>;

// The catalogue fixture with the workflow records made through the second
// administrator connection.
class WorkflowTest : public CatalogueTest {
protected:
    int64_t AddStep(const char* name);
    int64_t AddTransition(const char* name);
    int64_t AddWorkflow(const char* name);
    // Saves the workflow's graph: boxes of the steps (the first the entry),
    // and the arrows.
    bool SaveGraph(int64_t workflow_id, const std::vector<int64_t>& steps,
                   const std::vector<GraphArrow>& arrows);
    // A schema with one entry (the first item type on the workflow).
    int64_t AddSchema(const char* name, int64_t workflow_id);
    int64_t FirstItemTypeId();
    std::string ItemTypeName(int64_t id);
    // Names the server lists.
    std::vector<std::string> WorkflowNames();
    std::vector<std::string> SchemaNames();
};
