#pragma once

// A chart host over the frame's real caches, fetched from the server, for
// the tests against a real KorvaneServer. Base is the host interface it
// implements (the data manager's, or the chart control's, which adds the
// window's part).

#include "client/charts/chart_host.h"
#include "client/shell/server_data_caches.h"
#include "client_protocol/client_interface.h"

template <class Base>
class CachesHostOf : public Base {
public:
    explicit CachesHostOf(CClientInterface* connection)
        : connection_(connection), caches_(connection) {}

    bool Load() { return caches_.LoadServerDataCaches(); }
    CServerDataCaches& Caches() { return caches_; }

    bool HasMainFrame() override { return true; }
    CClientInterface* GetClientInterface() override { return connection_; }
    int64_t GetLoggedInUserId() override { return connection_->GetLoggedInUserID(); }
    CClientDataProduct* FindProduct(int64_t id) override { return caches_.FindProduct(id); }
    CClientDataProduct* GetFirstProduct() override { return caches_.GetFirstProduct(); }
    CClientDataProduct* GetNextProduct() override { return caches_.GetNextProduct(); }
    void EndProductIteration() override { caches_.EndProductIteration(); }
    CClientDataProductRelease* FindProductRelease(int64_t id) override {
        return caches_.FindProductRelease(id);
    }
    CClientDataWorkflowStep* FindWorkflowStep(int64_t id) override {
        return caches_.FindWorkflowStep(id);
    }
    CClientDataSprintDefinition* FindSprint(int64_t id) override { return caches_.FindSprint(id); }

private:
    CClientInterface* connection_;
    CServerDataCaches caches_;
};
