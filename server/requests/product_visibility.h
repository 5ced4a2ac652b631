#pragma once

#include <cstdint>
#include <set>

#include "admin_protocol/user_rights_manager.h"
#include "server/requests/server_database_interface.h"

// Whether a user may see a product's records; the level is asked once per
// product for the whole request.
class CProductVisibility {
public:
    CProductVisibility(CKorvaneServerDatabaseInterface& self, int64_t user_id)
        : self_(self), user_id_(user_id) {}

    bool Sees(int64_t product_id) {
        if (visible_.count(product_id) != 0) {
            return true;
        }
        if (hidden_.count(product_id) != 0) {
            return false;
        }
        if (self_.GetUserProductRights(user_id_, product_id) == kRightsNone) {
            hidden_.insert(product_id);
            return false;
        }
        visible_.insert(product_id);
        return true;
    }

private:
    CKorvaneServerDatabaseInterface& self_;
    int64_t user_id_;
    std::set<int64_t> visible_;
    std::set<int64_t> hidden_;
};
