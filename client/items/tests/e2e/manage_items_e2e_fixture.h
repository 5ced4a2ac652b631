#pragma once

// The Manage Items panel opened in the real window against the seeded
// server, with helpers to make, read and list items.

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "admin_protocol/user_rights_manager.h"
#include "client/items/manage_items_panel.h"
#include "client/resources/main_frame_resource_ids.h"
#include "client/shell/main_display.h"
#include "item_e2e_fixture.h"

class ManageItemsE2ETest : public ItemE2ETest {
protected:
    void SetUp() override {
        ItemE2ETest::SetUp();
        CMainDisplay::RegisterPanelCreator(
            kCommandCreateAndViewItems, [](CMainFrame* frame, int32_t, int32_t) -> std::unique_ptr<CTaskPanelContent> {
                auto panel = std::make_unique<CManageItemsPanel>();
                panel->SetMainFrame(frame);
                return panel;
            });
    }

    CManageItemsPanel& Open() {
        frame_->MoveWindow(ui::Rect{0, 0, 1800, 800});
        EXPECT_TRUE(frame_->GetMainDisplay().ShowPanel(kCommandCreateAndViewItems, 0));
        ProcessEvents(20);
        auto* panel = dynamic_cast<CManageItemsPanel*>(frame_->GetMainDisplay().GetCurrentPanel());
        EXPECT_NE(panel, nullptr);
        return *panel;
    }

    // The ids of the grid's rows.
    static std::set<int64_t> Listed(CManageItemsPanel& panel) {
        std::set<int64_t> ids;
        CManageItemsDisplay& grid = panel.GetGrid();
        for (int32_t i = 0; i < grid.GetEntryCount(); ++i) {
            if (CColumnViewControlEntry* entry = grid.GetEntryAt(i)) ids.insert(grid.GetEntryObjectId(*entry));
        }
        return ids;
    }

    // An item made through the frame's own connection.
    int64_t NewItem(int64_t product, const std::string& summary) {
        CClientDataItem item;
        item.ProductID = product;
        item.ItemTypeID = Server().Catalogue().item_type_ids[0];
        item.ItemPriorityID = Server().Catalogue().priority_id;
        item.Summary = CBrixString(summary.c_str());
        item.Description = CBrixString("Described.");
        EXPECT_EQ(frame_->GetClientInterface()->AddItem(item), 0);
        return item.ID;
    }
    std::unique_ptr<CClientDataItem> Read(int64_t item_id) {
        auto item = std::make_unique<CClientDataItem>();
        EXPECT_EQ(frame_->GetClientInterface()->GetItem(item_id, *item), 0);
        return item;
    }

    // The rows whose text holds the marker, the filter applied.
    void ApplyTextFilter(CManageItemsPanel& panel, const std::string& marker) {
        panel.OnClearFilter();
        panel.GetContentTextField().SetText(CBrixString(marker.c_str()));
        panel.OnApplyFilter();
    }

    // A user of the test's own with Full Control on the three products, so
    // that his rights can change without touching the other tests' users.
    SeededUser MakeUser(const std::string& name) {
        const int64_t group = Server().Session().AddGroup(name + " group", {{Server().p1, kRightsFullControl},
                                                                            {Server().p2, kRightsFullControl},
                                                                            {Server().p3, kRightsFullControl}});
        SeededUser user{name, SeededServer::kPassword};
        user.id = Server().Session().AddUser(name, user.password, group);
        EXPECT_GE(user.id, 0);
        own_user_ = user;
        return user;
    }
    // What the administrator does while the user's window is open: he moves
    // the user into a group with the level on P2 (a changed group policy
    // would end its members' sessions).
    void SetRightsOnP2(int32_t level) {
        const int64_t group = Server().Session().AddGroup(
            own_user_.name + " lowered",
            {{Server().p1, kRightsFullControl}, {Server().p2, level}, {Server().p3, kRightsFullControl}});
        ASSERT_GE(group, 0);
        ASSERT_TRUE(Server().Session().Admin().SetUserGroup(own_user_.id, group));
    }

    // The grid's row ids in display order.
    static std::vector<int64_t> Rows(CManageItemsPanel& panel) {
        std::vector<int64_t> ids;
        CManageItemsDisplay& grid = panel.GetGrid();
        for (int32_t i = 0; i < grid.GetEntryCount(); ++i) ids.push_back(grid.GetEntryObjectId(*grid.GetEntryAt(i)));
        return ids;
    }
    static void Select(CManageItemsPanel& panel, const std::vector<int64_t>& ids) {
        panel.GetGrid().DeselectAll();
        for (int64_t id : ids) panel.GetGrid().SelectEntryWithId(id);
        panel.OnItemsSelectionChanged();
    }
    std::set<int64_t> LinksOf(int64_t item_id) {
        CBrixOptimizedMap links;
        frame_->GetClientInterface()->GetItemLinks(item_id, links);
        std::set<int64_t> ids;
        for (void* v = links.GetFirst(); v != nullptr; v = links.GetNext()) ids.insert(*static_cast<int64_t*>(v));
        links.RemoveAllAndFreeValues();
        return ids;
    }
    bool Exists(int64_t item_id) {
        CClientDataItem item;
        return frame_->GetClientInterface()->GetItem(item_id, item) == 0;
    }
    std::string RowSummary(CManageItemsPanel& panel, int64_t item_id) {
        CManageItemsDisplayEntry* entry = panel.GetGrid().FindEntryByItemId(item_id);
        return entry != nullptr ? std::string(entry->GetColumnText(CManageItemsDisplay::kSummary).GetAnsi()) : "";
    }
    std::string Name(int64_t product) { return std::string(frame_->FindProduct(product)->Name.GetAnsi()); }

    SeededUser own_user_;
};
