#pragma once

#include <cstdint>
#include <functional>

#include "testing/server_session_fixture.h"
#include "server/productdb/default_data.h"
#include "server/productdb/korvane_database_interface.h"
#include "server/productdb/server_records.h"

// Rows a test needs that no request of its own makes (the server's notices,
// items and remarks of other request families), written into the server's
// own database while the server is down; the server then starts again, so
// earlier client connections are gone.
inline bool SeedDatabase(ServerSessionFixture& fixture,
                         const std::function<bool(CKorvaneDatabaseInterface&)>& fill) {
    return fixture.RestartAfter([&] {
        CKorvaneDatabaseInterface db;
        db.SetDatabaseFolder(CBrixString(fixture.Server().DatabaseFolder().c_str()));
        if (!db.OpenDatabase()) {
            return false;
        }
        const bool filled = fill(db);
        return db.CloseDatabase() && filled;
    });
}

// A product on the basic workflow schema; -1 on failure.
inline int64_t SeedProduct(CKorvaneDatabaseInterface& db, const char* name) {
    CKorvaneDataProduct product;
    product.Name = name;
    product.ProductActive = true;
    product.WorkflowSchemaID = db.FindWorkflowSchemaID(CBrixString(kBasicSchemaName));
    product.NumberItemReferences = 0;
    return db.InsertProduct(product) ? product.ID : -1;
}

// An item of the product, of the type when one is given; -1 on failure.
inline int64_t SeedItem(CKorvaneDatabaseInterface& db, int64_t product_id, const char* summary,
                        int64_t item_type_id = -1) {
    CClientDataItem item;
    item.ProductID = product_id;
    item.ItemTypeID = item_type_id;
    item.Summary = summary;
    item.ItemNumber = db.GetNextItemNumber();
    db.SetNextItemNumber(item.ItemNumber + 1);
    return db.AddItem(item) ? item.ID : -1;
}

// A remark on the item: 0 comment, 1 question, 2 response; -1 on failure.
inline int64_t SeedComment(CKorvaneDatabaseInterface& db, int64_t item_id, int32_t type,
                           int64_t author, const char* text) {
    CKorvaneDataComment comment;
    comment.ItemID = item_id;
    comment.CommentType = type;
    comment.UserID = author;
    comment.Text = text;
    return db.AddComment(comment) ? comment.ID : -1;
}

// The first item type of the catalogue; -1 when there is none.
inline int64_t SeedFirstItemType(CKorvaneDatabaseInterface& db) {
    CBrixList types;
    db.GetItemTypes(types);
    int64_t id = -1;
    for (CBrixListElement* e = types.GetHead(); e != nullptr; e = e->next) {
        auto* type = static_cast<CKorvaneDataItemType*>(e->value);
        if (id == -1) {
            id = type->ID;
        }
        delete type;
    }
    types.RemoveAll();
    return id;
}
