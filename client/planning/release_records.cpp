/*
 * Asks the server for the releases of each product in the frame's cache, one request per product,
 * and gathers them in a map keyed by release ID; a product whose request fails is left out.
 */
#include "client/planning/release_records.h"

#include <vector>

#include "client/shell/main_frame.h"
#include "client_protocol/client_interface.h"
#include "foundation/text/owned_records.h"

bool FetchReleaseRecords(CMainFrame* frame, bool active_only, ReleaseRecords* records) {
    records->clear();
    if (frame == nullptr || !frame->IsLoggedIn()) {
        return false;
    }
    frame->SetCursorShape(ui::CursorShape::Wait);
    std::vector<int64_t> products;
    for (CClientDataProduct* p = frame->GetFirstProduct(); p != nullptr; p = frame->GetNextProduct()) {
        products.push_back(p->ID);
    }
    frame->EndProductIteration();
    for (int64_t product : products) {
        CBrixList releases;
        if (frame->GetClientInterface()->GetProductDefinitionsAndReleases(product, releases,
                                                                         active_only)) {
            for (CBrixListElement* e = releases.GetHead(); e != nullptr; e = e->next) {
                auto* release = static_cast<CClientDataProductRelease*>(e->value);
                (*records)[release->ID].reset(release);
            }
            // The map owns the records now, so the list drops its pointers without deleting them;
            // after a failed request the list still owns whatever came and deletes it.
            releases.RemoveAll();
        } else {
            DeleteOwnedRecords<CClientDataProductRelease>(releases);
        }
    }
    frame->SetCursorShape(ui::CursorShape::Arrow);
    return !records->empty();
}
