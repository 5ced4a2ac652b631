#pragma once

#include "admin/catalogue/catalogue_panel.h"
#include "admin/catalogue/catalogue_traits.h"

// The item type, priority and category panels: the catalogue panel over
// each kind's row of the tables, nothing of their own.

using CManageItemCategoriesDisplay = CCatalogueDisplay<ItemCategoryCatalogue>;
using CManageItemCategoriesPanel = CCataloguePanel<ItemCategoryCatalogue>;
using CAddItemCategoryDialog = CNamedRecordDialog<ItemCategoryCatalogue>;

using CManageItemPrioritiesDisplay = CCatalogueDisplay<ItemPriorityCatalogue>;
using CManageItemPrioritiesPanel = CCataloguePanel<ItemPriorityCatalogue>;
using CAddItemPriorityDialog = CNamedRecordDialog<ItemPriorityCatalogue>;

using CManageItemTypesDisplay = CCatalogueDisplay<ItemTypeCatalogue>;
using CManageItemTypesPanel = CCataloguePanel<ItemTypeCatalogue>;
using CAddItemTypeDialog = CNamedRecordDialog<ItemTypeCatalogue>;

using CAddProductDialog = CNamedRecordDialog<ProductCatalogue>;
