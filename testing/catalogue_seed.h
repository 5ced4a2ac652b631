#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Products with the basic workflow, written into a database folder before
// the server first opens it, so that item tests need no catalogue requests.
struct SeededCatalogue {
    int64_t schema_id = -1;
    int64_t workflow_id = -1;
    int64_t entry_step_id = -1;
    std::vector<int64_t> item_type_ids;
    int64_t priority_id = -1;
    // Products that use the basic schema, in the order asked for.
    std::vector<int64_t> product_ids;
    // A product without a schema: no item can be added to it.
    int64_t product_without_workflow = -1;

    struct Transition {
        int64_t id;
        int64_t source_step_id;
        int64_t target_step_id;
    };
    std::vector<Transition> transitions;

    // A transition of the basic workflow leaving the step; null for none.
    const Transition* FirstTransitionFrom(int64_t step_id) const;
};

// Creates the database in folder with its default data, the products named
// and the product without a schema, named without_workflow_name; false with
// the reason in failure.
bool SeedCatalogue(const std::string& folder, const std::vector<std::string>& product_names,
                   SeededCatalogue* catalogue, std::string* failure,
                   const std::string& without_workflow_name = "Without workflow");
