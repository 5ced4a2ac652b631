#pragma once

#include <gtest/gtest.h>

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/planning/release_panel.h"
#include "client/resources/main_frame_resource_ids.h"
#include "client/shell/main_display.h"
#include "client/testing/seeded_client_fixture.h"
#include "client_protocol/client_planning_records.h"
#include "desktop/ui/column_view_control.h"
#include "foundation/time/file_time.h"
#include "platform/ui/text.h"

// The planning views against the seeded server: the frame logged in, and
// its own connection making releases and sprints and reading back what the
// views sent (a second log-in of the same user would end the frame's).
class PlanningTest : public SeededClientTest {
protected:
    static constexpr int64_t kDay = 864000000000LL;

    // The frame logged in as user (A by default).
    void Start(const SeededUser* user = nullptr) {
        LogInAs(user != nullptr ? *user : seeded_.a);
        client_ = frame_->GetClientInterface();
    }

    int64_t AddRelease(int64_t product, const char* version, bool active = true) {
        int64_t id = -1;
        EXPECT_EQ(client_->AddProductRelease(product, CBrixString(version), CBrixString(), &id), 0)
            << version;
        if (!active) {
            EXPECT_TRUE(client_->SetProductReleaseActive(id, false));
        }
        return id;
    }

    int64_t AddSprint(const char* name, int64_t product, int64_t release, int64_t end_offset_days,
                      const char* description = "") {
        CClientDataSprintDefinition sprint;
        sprint.Name = CBrixString(name);
        sprint.Description = CBrixString(description);
        sprint.ProductID = product;
        sprint.TargetReleaseID = release;
        sprint.StartTime = GetCurrentFileTime() - 30 * kDay;
        sprint.EndTime = GetCurrentFileTime() + end_offset_days * kDay;
        EXPECT_EQ(client_->AddSprint(sprint), 0) << name;
        return sprint.ID;
    }

    // The frame's caches fetched again after the test's own changes.
    void ReloadCaches() {
        frame_->ReloadProductCache();
        frame_->ReloadProductReleaseCache();
        frame_->LoadSprintCache();
    }

    // The real product definitions panel behind its frame command.
    static void RegisterDefinitionsPanel() {
        CMainDisplay::RegisterPanelCreator(
            kCommandProductDefinitions,
            [](CMainFrame* frame, int32_t, int32_t) -> std::unique_ptr<CTaskPanelContent> {
                auto panel = std::make_unique<CManageProductDefinitionPanel>();
                panel->SetMainFrame(frame);
                return panel;
            });
    }

    // The product definitions panel shown, with the caches fetched again.
    CManageProductDefinitionPanel& OpenPanel() {
        ReloadCaches();
        CMainDisplay& display = frame_->GetMainDisplay();
        EXPECT_TRUE(display.ShowPanel(kCommandProductDefinitions, 0));
        ProcessEvents();
        auto* panel = dynamic_cast<CManageProductDefinitionPanel*>(display.GetCurrentPanel());
        EXPECT_NE(panel, nullptr);
        return *panel;
    }

    // Runs the dialog; act (when given) runs once it is open and must end it.
    template <class D>
    int32_t Run(D& dialog, const std::function<void(D&)>& act = nullptr) {
        int32_t result = 0;
        if (!act) {
            return dialog.DoModal();
        }
        WhileOpen<D>([&] { result = dialog.DoModal(); }, act);
        return result;
    }

    static std::string Text(const CBrixString& text) {
        return ui::ToQString(text).toStdString();
    }
    // The texts of one column, in display order.
    static std::vector<std::string> Column(CColumnViewControl& list, int32_t column) {
        std::vector<std::string> texts;
        for (int32_t row = 0; row < list.GetDisplayCount(); ++row) {
            texts.push_back(Text(list.GetEntryAt(row)->GetColumnText(column)));
        }
        return texts;
    }
    static std::vector<std::string> Titles(CColumnViewControl& list) {
        std::vector<std::string> titles;
        for (int32_t i = 0; i < list.GetColumnCount(); ++i) {
            titles.push_back(Text(list.GetColumn(i)->GetTitle()));
        }
        return titles;
    }

    CClientInterface* client_ = nullptr;
};
