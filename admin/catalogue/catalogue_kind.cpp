/*
 * Defines the constant command, message and dialog ids for four kinds of catalogue record and
 * hands each out by reference. CCataloguePanel reads such a definition through Traits::Kind() to
 * route commands, choose the delete messages and decide on the selection after a change.
 */
#include "admin/catalogue/catalogue_kind.h"

#include "admin/resources/list_panel_resource_ids.h"

namespace {

// The initializers are positional. The two flags are select_changed_row and delete_referenced, in
// that order, and swapping them would still compile.
const CatalogueKindDefinition kItemCategory = {
    EAdminList::kItemCategories,
    ID_ADD_ITEM_CATEGORY,
    ID_EDIT_ITEM_CATEGORY,
    ID_DELETE_ITEM_CATEGORY,
    IDS_DELETE_ITEM_CATEGORY,
    IDS_ITEM_CATEGORY_IN_USE,
    IDS_DELETE_ITEM_CATEGORY_ERROR,
    true,
    false,
    {IDD_ADD_ITEM_CATEGORY, IDC_ITEM_CATEGORY_NAME, IDC_ITEM_CATEGORY_DESCRIPTION,
     IDS_ADD_ITEM_CATEGORY, IDS_EDIT_ITEM_CATEGORY, IDS_ADDING_ITEM_CATEGORY,
     IDS_UPDATING_ITEM_CATEGORY, IDS_ITEM_CATEGORY_EXISTS, IDS_ITEM_CATEGORY_ERROR,
     kHelpTopicAddItemCategory, kHelpTopicEditItemCategory},
};

// With delete_referenced false, OnDelete returns before asking when the record's own count is
// above 0. The in-use message is still needed for a count of 0 that the server answers with 1.
const CatalogueKindDefinition kItemPriority = {
    EAdminList::kItemPriorities,
    ID_ADD_ITEM_PRIORITY,
    ID_EDIT_ITEM_PRIORITY,
    ID_DELETE_ITEM_PRIORITY,
    IDS_DELETE_ITEM_PRIORITY,
    IDS_ITEM_PRIORITY_IN_USE,
    IDS_DELETE_ITEM_PRIORITY_ERROR,
    true,
    false,
    {IDD_ADD_ITEM_PRIORITY, IDC_ITEM_PRIORITY_NAME, IDC_ITEM_PRIORITY_DESCRIPTION,
     IDS_ADD_ITEM_PRIORITY, IDS_EDIT_ITEM_PRIORITY, IDS_ADDING_ITEM_PRIORITY,
     IDS_UPDATING_ITEM_PRIORITY, IDS_ITEM_PRIORITY_EXISTS, IDS_ITEM_PRIORITY_ERROR,
     kHelpTopicAddItemPriority, kHelpTopicEditItemPriority},
};

// The inner braces fill the dialog definition, where each add id precedes its edit counterpart.
const CatalogueKindDefinition kItemType = {
    EAdminList::kItemTypes,
    ID_ADD_ITEM_TYPE,
    ID_EDIT_ITEM_TYPE,
    ID_DELETE_ITEM_TYPE,
    IDS_DELETE_ITEM_TYPE,
    IDS_ITEM_TYPE_IN_USE,
    IDS_DELETE_ITEM_TYPE_ERROR,
    true,
    false,
    {IDD_ADD_ITEM_TYPE, IDC_ITEM_TYPE_NAME, IDC_ITEM_TYPE_DESCRIPTION, IDS_ADD_ITEM_TYPE,
     IDS_EDIT_ITEM_TYPE, IDS_ADDING_ITEM_TYPE, IDS_UPDATING_ITEM_TYPE, IDS_ITEM_TYPE_EXISTS,
     IDS_ITEM_TYPE_ERROR, kHelpTopicAddItemType, kHelpTopicEditItemType},
};

// A product the server still refers to is made inactive rather than
// deleted: there is no "in use" answer.
const CatalogueKindDefinition kProduct = {
    EAdminList::kProducts,
    ID_ADD_PRODUCT,
    ID_EDIT_PRODUCT,
    ID_DELETE_PRODUCT,
    IDS_DELETE_PRODUCT,
    0,
    IDS_DELETE_PRODUCT_ERROR,
    false,
    false,
    {IDD_ADD_PRODUCT, IDC_PRODUCT_NAME, IDC_PRODUCT_DESCRIPTION, IDS_ADD_PRODUCT,
     IDS_EDIT_PRODUCT, IDS_ADDING_PRODUCT, IDS_UPDATING_PRODUCT, IDS_PRODUCT_EXISTS,
     IDS_PRODUCT_ERROR, kHelpTopicAddProduct, kHelpTopicEditProduct},
};

}  // namespace

const CatalogueKindDefinition& GetItemCategoryKind() { return kItemCategory; }
const CatalogueKindDefinition& GetItemPriorityKind() { return kItemPriority; }
const CatalogueKindDefinition& GetItemTypeKind() { return kItemType; }
// Its in_use_message is 0, so OnDelete shows delete_error even for an answer of 1, and
// ShowChangedRow selects no row for it.
const CatalogueKindDefinition& GetProductKind() { return kProduct; }
