/*
 * Adapts the catalogue list template to security groups: one row can be selected at a time, and a
 * record is identified by its GroupID.
 */
#pragma once

#include <cstdint>

#include "admin/catalogue/catalogue_display.h"
#include "admin/catalogue/security_groups.h"

// The security groups list, one row per group.
class CManageGroupsDisplay : public CCatalogueDisplay<SecurityGroups> {
public:
    explicit CManageGroupsDisplay(EAdminList list = EAdminList::kGroups)
        : CCatalogueDisplay<SecurityGroups>(list) {
        SetMultipleSelection(false);
    }

protected:
    int64_t RecordId(const CAdminDataGroup& group) const override { return group.GroupID; }
};
