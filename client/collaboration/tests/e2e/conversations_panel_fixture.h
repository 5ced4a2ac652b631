#pragma once

// The Collaborate panel itself in the frame, on the seeded server of the
// conversation fixture: open it with OpenPanel() after LogInAs.

#include <initializer_list>
#include <memory>
#include <string>

#include "client/collaboration/manage_conversations_panel.h"
#include "client/resources/main_frame_resource_ids.h"
#include "client/shell/main_display.h"
#include "conversation_e2e_fixture.h"

class ConversationsPanelTest : public ConversationE2ETest {
protected:
    void SetUp() override {
        ConversationE2ETest::SetUp();
        CMainDisplay::RegisterPanelCreator(
            kCommandCollaborate, [](CMainFrame* frame, int32_t, int32_t) -> std::unique_ptr<CTaskPanelContent> {
                auto panel = std::make_unique<CManageConversationsPanel>();
                panel->SetMainFrame(frame);
                return panel;
            });
    }

    CManageConversationsPanel* OpenPanel() {
        CMainDisplay& display = frame_->GetMainDisplay();
        // Wide enough for both panes' minimums beside the task panel.
        frame_->MoveWindow(ui::Rect{0, 0, 1400, 900});
        ProcessEvents();
        EXPECT_TRUE(display.ShowPanel(kCommandCollaborate, 0));
        ProcessEvents();
        panel_ = dynamic_cast<CManageConversationsPanel*>(display.GetCurrentPanel());
        EXPECT_NE(panel_, nullptr) << "no Collaborate panel";
        return panel_;
    }
    // Leaves the panel for the items list (the panel closes).
    void ClosePanel() {
        frame_->GetMainDisplay().ShowPanel(kCommandCreateAndViewItems, 0);
        ProcessEvents();
        panel_ = nullptr;
    }

    CNavigationDisplay& Tree() { return panel_->GetNavigationControl().GetTree(); }
    CConversationEditControl& Editor() { return panel_->GetEditContainer().GetEditor(); }
    CConversationCommentsEditor& Comments() { return panel_->GetEditContainer().GetComments().GetEditor(); }

    // Selects the entry along the texts from the root.
    CNavigationDisplayEntry* SelectPath(std::initializer_list<std::string> texts) {
        CNavigationDisplayEntry* entry = nullptr;
        for (const std::string& text : texts) {
            if (entry != nullptr) {
                entry->Expand();
                ProcessEvents();
            }
            entry = Child(Tree(), entry, text);
            if (entry == nullptr) {
                ADD_FAILURE() << "no entry " << text;
                return nullptr;
            }
        }
        Select(Tree(), entry);
        return entry;
    }

    bool Enabled(int32_t command) { return panel_->IsCommandEnabled(command); }
    std::string EditorText() { return Text(Editor().GetText()); }

    CManageConversationsPanel* panel_ = nullptr;
};
