#pragma once

#include <cstdint>

#include "admin/catalogue/admin_list_table.h"

// What a name-and-description dialog of one record kind shows and says.
struct NamedRecordDialogDefinition {
    int32_t template_id;
    int32_t name_control;
    int32_t description_control;
    int32_t add_title;
    int32_t edit_title;
    int32_t adding_status;
    int32_t updating_status;
    int32_t exists_message;  // the add or update answered "exists" (1)
    int32_t error_message;   // any other failure
    int32_t add_help;
    int32_t edit_help;
};

// A catalogue of named records kept in a list panel: its commands, the
// messages of its delete, and its name-and-description dialog.
struct CatalogueKindDefinition {
    EAdminList list;
    int32_t add_command;
    int32_t edit_command;
    int32_t delete_command;
    int32_t delete_question;  // Yes and No, stop icon, No as default
    int32_t in_use_message;   // the delete answered "in use" (1); 0: the error message
    int32_t delete_error;
    // After an add or an edit: the row selected (true), or the list left
    // without a selection.
    bool select_changed_row;
    // Delete asks the server even for a record that is referenced (the
    // command is greyed, but the Delete key still reaches the server, whose
    // "in use" answer is shown); otherwise such a delete stops at once.
    bool delete_referenced;
    NamedRecordDialogDefinition dialog;
};

const CatalogueKindDefinition& GetItemCategoryKind();
const CatalogueKindDefinition& GetItemPriorityKind();
const CatalogueKindDefinition& GetItemTypeKind();
const CatalogueKindDefinition& GetProductKind();
