/*
 * Pairs the class of each account panel with the command id under which it is registered, through
 * one template instantiated once per panel.
 */
#include "admin/catalogue/account_panels.h"

#include "admin/catalogue/catalogue_panels.h"
#include "admin/catalogue/manage_administrators_panel.h"
#include "admin/catalogue/manage_groups_panel.h"
#include "admin/catalogue/manage_users_panel.h"
#include "admin/resources/admin_resource_ids.h"

void RegisterAccountPanels() {
    RegisterListPanel<CManageUsersPanel>(ID_MANAGE_USERS);
    RegisterListPanel<CManageGroupsPanel>(ID_MANAGE_GROUPS);
    RegisterListPanel<CManageAdministratorsPanel>(ID_MANAGE_ADMINISTRATORS);
}
