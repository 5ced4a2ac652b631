#include "admin/catalogue/catalogue_panels.h"

#include "admin/catalogue/item_catalogue_panels.h"
#include "admin/catalogue/manage_products_panel.h"
#include "admin/resources/admin_resource_ids.h"

void RegisterCataloguePanels() {
    RegisterListPanel<CManageProductsPanel>(ID_MANAGE_PRODUCTS);
    RegisterListPanel<CManageItemTypesPanel>(ID_MANAGE_ITEM_TYPES);
    RegisterListPanel<CManageItemPrioritiesPanel>(ID_MANAGE_ITEM_PRIORITIES);
    RegisterListPanel<CManageItemCategoriesPanel>(ID_MANAGE_ITEM_CATEGORIES);
}
