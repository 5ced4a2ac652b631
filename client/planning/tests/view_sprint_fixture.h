/*
 * Puts a sprint on the server and opens the board on it. Items are added through the client,
 * walked to a wanted step by transitions the catalogue offers, entered into a sprint with a stored
 * order, and shown by the panel. The usual order is AddItem, MoveToStep, MakeSprint, then
 * OpenBoard, which reloads the caches and so picks up what was made before it. ServerOrder reads
 * the order back from the server and CardOrder from the board, so that a test can compare the two.
 */
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "client/planning/tests/planning_fixture.h"
#include "client/planning/view_sprint_panel.h"
#include "client/resources/main_frame_resource_ids.h"
#include "client/shell/main_display.h"
#include "client_protocol/client_catalogue_records.h"
#include "client_protocol/client_item_records.h"
#include "foundation/text/owned_records.h"

// The sprint board against the seeded server: items of P1 put into steps by
// real transitions (so their history is the server's), a sprint of them,
// and the board showing it.
class ViewSprintTest : public PlanningTest {
protected:
    void SetUp() override {
        PlanningTest::SetUp();
        // OpenBoard shows the panel by this command and casts the result to CViewSprintPanel, so
        // the creator has to be in place before a test opens the board.
        CMainDisplay::RegisterPanelCreator(
            kCommandViewSprint,
            [](CMainFrame* frame, int32_t, int32_t) -> std::unique_ptr<CTaskPanelContent> {
                auto panel = std::make_unique<CViewSprintPanel>();
                panel->SetMainFrame(frame);
                return panel;
            });
    }

    // The step roles of the seeded items' workflow (P1, first item type).
    const CClientDataWorkflowProductItemTypeStepInfo& Steps() {
        // Fetched on the first call only; later calls search the records already held in steps_.
        if (steps_.list().GetCount() == 0) {
            EXPECT_EQ(client_->GetWorkflowProductItemTypeStepInfo(steps_.list()), 0);
        }
        // The first matching record wins. The pointer is still good after ForEach because steps_
        // keeps the records, and callers hold the returned reference for the length of a test.
        const CClientDataWorkflowProductItemTypeStepInfo* found = nullptr;
        steps_.ForEach([&](CClientDataWorkflowProductItemTypeStepInfo& info) {
            if (found == nullptr && info.ProductID == seeded_.p1 &&
                info.ItemTypeID == seeded_.Catalogue().item_type_ids[0]) {
                found = &info;
            }
        });
        EXPECT_NE(found, nullptr);
        // Static, so that the reference returned after a failed search stays valid; the failure
        // itself is already recorded by the expectation above.
        static const CClientDataWorkflowProductItemTypeStepInfo kNone;
        return found != nullptr ? *found : kNone;
    }

    // The new id is read from the record after the call, which fills it in.
    int64_t AddItem(const char* summary, double hours = 2.0) {
        CClientDataItem item;
        item.ProductID = seeded_.p1;
        item.ItemTypeID = seeded_.Catalogue().item_type_ids[0];
        item.ItemPriorityID = seeded_.Catalogue().priority_id;
        item.Summary = CBrixString(summary);
        item.EstimatedHours = hours;
        EXPECT_EQ(client_->AddItem(item), 0) << summary;
        return item.ID;
    }

    // The item's step now.
    int64_t StepOf(int64_t item_id) {
        CClientDataItem item;
        EXPECT_EQ(client_->GetItem(item_id, item), 0);
        return item.StepID;
    }

    // Walks the shortest path of transitions from the item's step to the
    // target step; false when there is none.
    bool MoveToStep(int64_t item_id, int64_t target) {
        const auto& transitions = seeded_.Catalogue().transitions;
        const int64_t start = StepOf(item_id);
        // Breadth-first search. came_by maps each step reached to the transition that led there
        // and doubles as the visited set; the null entry for the start ends the walk back.
        std::map<int64_t, const SeededCatalogue::Transition*> came_by;
        std::deque<int64_t> open{start};
        came_by[start] = nullptr;
        while (!open.empty() && came_by.count(target) == 0) {
            const int64_t step = open.front();
            open.pop_front();
            for (const auto& t : transitions) {
                if (t.source_step_id == step && came_by.count(t.target_step_id) == 0) {
                    came_by[t.target_step_id] = &t;
                    open.push_back(t.target_step_id);
                }
            }
        }
        if (came_by.count(target) == 0) {
            return false;
        }
        std::vector<int64_t> path;
        // Follows came_by from the target back to the start, putting each id in front. With
        // transitions 10 (step 1 to 2) and 11 (2 to 5), moving from 1 to 5 collects 11, then 10
        // before it: {10, 11}. If the item is already there the path is empty and nothing is sent.
        for (int64_t step = target; came_by[step] != nullptr; step = came_by[step]->source_step_id) {
            path.insert(path.begin(), came_by[step]->id);
        }
        // A refusal stops the walk and leaves the item at the step it had reached.
        for (int64_t transition : path) {
            int64_t new_step = -1;
            if (client_->TransitionItem(item_id, transition, &new_step) != 0) {
                return false;
            }
        }
        return StepOf(item_id) == target;
    }

    // A sprint of P1 holding the items in this order (orders 0, 1, ...
    // unless given), ending days from now.
    int64_t MakeSprint(const std::vector<int64_t>& items, std::vector<int32_t> orders = {},
                       int64_t end_offset_days = 10) {
        const int64_t sprint = AddSprint("Board sprint", seeded_.p1, -1, end_offset_days);
        for (int64_t item : items) {
            CClientDataSprintItemDefinition entry;
            entry.SprintDefID = sprint;
            entry.ItemID = item;
            EXPECT_TRUE(client_->AddItemToSprint(entry));
        }
        // Three items without given orders get 0, 1, 2.
        if (orders.empty()) {
            for (size_t i = 0; i < items.size(); ++i) orders.push_back(static_cast<int32_t>(i));
        }
        StoreOrder(sprint, items, orders);
        return sprint;
    }

    // The two vectors run in parallel, so orders needs at least as many entries as items.
    void StoreOrder(int64_t sprint, const std::vector<int64_t>& items,
                    const std::vector<int32_t>& orders) {
        CBrixList ids;
        CBrixList positions;
        ids.UseInt64Keys();
        positions.UseInt32Keys();
        for (size_t i = 0; i < items.size(); ++i) {
            ids.AddKey(&items[i]);
            positions.AddKey(&orders[i]);
        }
        EXPECT_TRUE(client_->SetSprintItemOrder(sprint, ids, positions));
        ids.RemoveAllKeys();
        positions.RemoveAllKeys();
    }

    // The sprint's items as the server orders them (request 307).
    std::vector<int64_t> ServerOrder(int64_t sprint) {
        COwnedRecords<CClientDataSprintItemDefinition> records;
        EXPECT_TRUE(client_->GetSprintItems(records.list()));
        std::vector<std::pair<int32_t, int64_t>> ordered;
        records.ForEach([&](CClientDataSprintItemDefinition& record) {
            if (record.SprintDefID == sprint) ordered.emplace_back(record.DisplayOrder, record.ItemID);
        });
        // Stable, so items with equal orders keep the sequence in which the server returned them.
        std::stable_sort(ordered.begin(), ordered.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<int64_t> ids;
        for (const auto& entry : ordered) ids.push_back(entry.second);
        return ids;
    }

    // The board panel shown (caches fetched again) and, when given, the
    // sprint chosen.
    CViewSprintPanel& OpenBoard(int64_t sprint = -1) {
        // Items and sprints made through the client bypass the frame's caches.
        ReloadCaches();
        CMainDisplay& display = frame_->GetMainDisplay();
        EXPECT_TRUE(display.ShowPanel(kCommandViewSprint, 0));
        ProcessEvents();
        auto* panel = dynamic_cast<CViewSprintPanel*>(display.GetCurrentPanel());
        EXPECT_NE(panel, nullptr);
        if (sprint != -1) {
            panel->GetSelector().SetSelectedSprint(sprint);
            EXPECT_TRUE(panel->SelectSprint(sprint));
            ProcessEvents();
        }
        return *panel;
    }

    // The item ids of the board's cards in display order.
    static std::vector<int64_t> CardOrder(const CViewSprintControl& board) {
        std::vector<int64_t> ids;
        for (const CViewSprintControlDisplayEntry* card : board.GetDisplayList()) {
            ids.push_back(card->GetItem()->ID);
        }
        return ids;
    }

    COwnedRecords<CClientDataWorkflowProductItemTypeStepInfo> steps_;
};
