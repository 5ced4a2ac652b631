/*
 * Opens a database in a folder, collects the ids of its default workflow records and adds products
 * to it. SeedCatalogue opens and closes the database around Fill, which does the work in a fixed
 * order: the basic schema, workflow and entry step first, then item types, priorities and
 * transitions, and the products last, because they store the schema id found at the start. A
 * failure stops the work where it is, so the catalogue may then be partly filled.
 */
#include "testing/catalogue_seed.h"

#include "foundation/text/owned_records.h"
#include "server/productdb/default_data.h"
#include "server/productdb/korvane_database_interface.h"

const SeededCatalogue::Transition* SeededCatalogue::FirstTransitionFrom(int64_t step_id) const {
    for (const Transition& transition : transitions) {
        // A transition that leads back to its own step is passed over, so following the result
        // always changes the step.
        if (transition.source_step_id == step_id && transition.target_step_id != step_id) {
            return &transition;
        }
    }
    return nullptr;
}

namespace {

bool Fill(CKorvaneDatabaseInterface& db, const std::vector<std::string>& product_names,
          const std::string& without_workflow_name, SeededCatalogue* catalogue,
          std::string* failure) {
    catalogue->schema_id = db.FindWorkflowSchemaID(CBrixString(kBasicSchemaName));
    catalogue->workflow_id = db.FindWorkflowID(CBrixString(kBasicWorkflowName));
    catalogue->entry_step_id = db.GetWorkflowEntryStepID(catalogue->workflow_id);
    if (catalogue->schema_id == -1 || catalogue->workflow_id == -1 ||
        catalogue->entry_step_id == -1) {
        *failure = "the new database has no basic workflow";
        return false;
    }
    CBrixList types;
    db.GetItemTypes(types);
    for (CBrixListElement* e = types.GetHead(); e != nullptr; e = e->next) {
        catalogue->item_type_ids.push_back(static_cast<CKorvaneDataItemType*>(e->value)->ID);
    }
    // The list holds plain pointers to records, so the record type is named again to delete them.
    // The ids were copied out before.
    DeleteOwnedRecords<CKorvaneDataItemType>(types);
    CBrixList priorities;
    db.GetItemPriorities(priorities);
    // A missing priority is no failure: priority_id then stays -1.
    if (priorities.GetHead() != nullptr) {
        catalogue->priority_id =
            static_cast<CKorvaneDataItemPriority*>(priorities.GetHead()->value)->ID;
    }
    DeleteOwnedRecords<CKorvaneDataItemPriority>(priorities);
    CBrixList transitions;
    db.GetWorkflowDefinitionTransitions(catalogue->workflow_id, transitions);
    for (CBrixListElement* e = transitions.GetHead(); e != nullptr; e = e->next) {
        const auto* t = static_cast<CKorvaneDataWorkflowDefinitionTransition*>(e->value);
        catalogue->transitions.push_back({t->TransitionID, t->SourceStepID, t->TargetStepID});
    }
    DeleteOwnedRecords<CKorvaneDataWorkflowDefinitionTransition>(transitions);
    // At least two item types and one transition are required.
    if (catalogue->item_type_ids.size() < 2 || catalogue->transitions.empty()) {
        *failure = "the new database has too few item types or transitions";
        return false;
    }
    for (const std::string& name : product_names) {
        CKorvaneDataProduct product;
        product.Name = CBrixString(name.c_str());
        product.ProductActive = true;
        product.WorkflowSchemaID = catalogue->schema_id;
        product.NumberItemReferences = 0;
        // InsertProduct sets the ID in the record, which is why it is read only after the call.
        // The ids thus keep the order of the names.
        if (!db.InsertProduct(product)) {
            *failure = "product " + name + " not stored";
            return false;
        }
        catalogue->product_ids.push_back(product.ID);
    }
    int64_t id = -1;
    // AddProduct is given no schema, while the products above carry theirs in the record.
    if (!db.AddProduct(CBrixString(without_workflow_name.c_str()), CBrixString(), id)) {
        *failure = "product without workflow not stored";
        return false;
    }
    catalogue->product_without_workflow = id;
    return true;
}

}  // namespace

bool SeedCatalogue(const std::string& folder, const std::vector<std::string>& product_names,
                   SeededCatalogue* catalogue, std::string* failure,
                   const std::string& without_workflow_name) {
    CKorvaneDatabaseInterface db;
    db.SetDatabaseFolder(CBrixString(folder.c_str()));
    if (!db.OpenDatabase()) {
        *failure = "the database could not be created in " + folder;
        return false;
    }
    // The result is kept rather than returned at once, so that the database is closed after a
    // failure too.
    const bool filled = Fill(db, product_names, without_workflow_name, catalogue, failure);
    db.CloseDatabase();
    return filled;
}
