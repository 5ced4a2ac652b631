#include "admin/catalogue/catalogue_panels.h"

#include <memory>

#include "admin/catalogue/item_catalogue_panels.h"
#include "admin/catalogue/manage_products_panel.h"
#include "admin/resources/admin_resource_ids.h"
#include "admin/shell/ui/main_display.h"

namespace {

template <class Panel>
void Register(int32_t command) {
    CMainDisplay::RegisterPanelCreator(command, [](CMainFrame* frame) {
        return std::unique_ptr<CTaskPanelContent>(std::make_unique<Panel>(frame));
    });
}

}  // namespace

void RegisterCataloguePanels() {
    Register<CManageProductsPanel>(ID_MANAGE_PRODUCTS);
    Register<CManageItemTypesPanel>(ID_MANAGE_ITEM_TYPES);
    Register<CManageItemPrioritiesPanel>(ID_MANAGE_ITEM_PRIORITIES);
    Register<CManageItemCategoriesPanel>(ID_MANAGE_ITEM_CATEGORIES);
}
