#pragma once

#include <map>
#include <string>
#include <vector>

#include "client/planning/product_definition_editor.h"
#include "client/planning/tests/planning_fixture.h"
#include "client_protocol/client_catalogue_records.h"
#include "foundation/text/owned_records.h"
#include "platform/ui/window_styles.h"

// Product definitions against the seeded server: products made by the
// administrator, a user with full control on them and on P1 to P3, releases
// and their inclusions made through the user's own requests (169).
class DefinitionTest : public PlanningTest {
protected:
    void StartWithProducts(const std::vector<std::string>& names) {
        ASSERT_TRUE(StartSeededServer());
        std::map<int64_t, int32_t> rights{{seeded_.p1, 0}, {seeded_.p2, 0}, {seeded_.p3, 0}};
        products_["P1"] = seeded_.p1;
        products_["P2"] = seeded_.p2;
        for (const std::string& name : names) {
            const int64_t id = seeded_.Session().AddProduct(name);
            ASSERT_GE(id, 0) << name;
            products_[name] = id;
            rights[id] = 0;
        }
        const int64_t group = seeded_.Session().AddGroup("Definitions", rights);
        user_.id = seeded_.Session().AddUser(user_.name, user_.password, group);
        ASSERT_GE(user_.id, 0);
        Start(&user_);
    }

    int64_t Release(const std::string& product, const char* version, bool active = true) {
        const int64_t id = AddRelease(products_.at(product), version, active);
        release_products_[id] = products_.at(product);
        return id;
    }

    // The child release included in the parent (request 169); the
    // definition id.
    int64_t Include(int64_t parent, int64_t child) {
        int64_t id = -1;
        EXPECT_EQ(client_->AddProductDefinition(release_products_.at(parent), parent, child, &id), 0);
        return id;
    }

    // The tree the server holds for the release (request 167), as
    // "parent release id > release id" pairs.
    std::vector<std::pair<int64_t, int64_t>> ServerTree(int64_t release) {
        CBrixList entries;
        EXPECT_EQ(client_->GetProductDefinitionTree(release_products_.at(release), release, entries),
                  0);
        std::vector<std::pair<int64_t, int64_t>> tree;
        for (CBrixListElement* e = entries.GetHead(); e != nullptr; e = e->next) {
            const auto* entry = static_cast<CClientDataProductDefinitionTreeEntry*>(e->value);
            tree.emplace_back(entry->ParentReleaseID, entry->ReleaseID);
        }
        DeleteOwnedRecords<CClientDataProductDefinitionTreeEntry>(entries);
        return tree;
    }

    // An editor whose diagram surface is surface_width x surface_height,
    // in a window of its own.
    void OpenEditor(int32_t surface_width = 600, int32_t surface_height = 400) {
        ReloadCaches();
        ASSERT_TRUE(host_.CreateEx(nullptr, 0, ui::WS_VISIBLE, ui::Rect{0, 0, 900, 700}));
        editor_.SetMainFrame(frame_.get());
        ASSERT_TRUE(editor_.Create(&host_));
        const int32_t bar = CProductDefinitionEditor::kScrollBarThickness;
        const int32_t tool_bar = editor_.GetContentRect().top;
        editor_.MoveWindow(ui::Rect{0, 0, surface_width + bar, tool_bar + surface_height + bar});
        ProcessEvents();
        ASSERT_EQ(Surface().GetClientRect().Width(), surface_width);
    }

    bool Show(int64_t release) {
        return editor_.ShowReleaseDefinition(frame_->FindProductRelease(release));
    }

    CProductDefinitionEditControl& Surface() { return editor_.GetSurface(); }

    // The node showing the release; null when none does.
    CProductDefinitionEditProductRelease* Node(int64_t release) {
        return Find(Surface().GetRoot(), release);
    }
    static CProductDefinitionEditProductRelease* Find(CProductDefinitionEditProductRelease* node,
                                                      int64_t release) {
        if (node == nullptr || node->GetReleaseId() == release) {
            return node;
        }
        for (const auto& child : node->GetChildren()) {
            if (auto* found = Find(child.get(), release)) {
                return found;
            }
        }
        return nullptr;
    }

    SeededUser user_{"dana", SeededServer::kPassword};
    std::map<std::string, int64_t> products_;
    std::map<int64_t, int64_t> release_products_;
    ui::Window host_;
    CProductDefinitionEditor editor_;
};
