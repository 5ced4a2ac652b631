#pragma once

// A comment editor in a window of its own, for the seeded user A, beside a
// topic A may write in; comment records made in memory.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "client/collaboration/comment_editor.h"
#include "client/shell/main_frame.h"
#include "client_protocol/client_conversation_records.h"
#include "conversation_e2e_fixture.h"
#include "foundation/time/file_time.h"
#include "platform/ui/messages.h"
#include "platform/ui/window_styles.h"

namespace comment_testing {

inline constexpr int64_t kHour = 36'000'000'000LL;

inline bool Near(ui::COLORREF a, ui::COLORREF b) {
    auto close = [](int x, int y) { return x - y <= 1 && y - x <= 1; };
    return close(ui::GetRValue(a), ui::GetRValue(b)) && close(ui::GetGValue(a), ui::GetGValue(b)) &&
           close(ui::GetBValue(a), ui::GetBValue(b));
}

}  // namespace comment_testing

using comment_testing::kHour;
using comment_testing::Near;

class CommentEditorTest : public ConversationE2ETest {
protected:
    void TearDown() override {
        editor_.reset();
        host_.reset();
        ConversationE2ETest::TearDown();
    }

    // An editor of size w x h in a window of its own, for user A.
    CCommentEditor& Open(int32_t w = 420, int32_t h = 300, bool without_commands = false) {
        LogInAs(UserA());
        host_ = std::make_unique<ui::Window>();
        EXPECT_TRUE(host_->CreateEx(nullptr, 0, ui::WS_VISIBLE, ui::Rect{20, 20, 20 + w, 20 + h}));
        editor_ = std::make_unique<CCommentEditor>();
        editor_->SetMainFrame(frame_.get());
        editor_->SetBorder(false);
        editor_->SetWithoutCommands(without_commands);
        editor_->SetReadOnly(without_commands);
        topic_.MayWrite = 1;
        editor_->SetConversationDocument(&topic_);
        EXPECT_TRUE(editor_->Create(host_.get(), 2075));
        editor_->MoveWindow(ui::Rect{0, 0, w, h});
        editor_->ShowWindow(ui::SW_SHOW);
        ProcessEvents();
        return *editor_;
    }

    // A comment of the user, hours old, with the server id (-1: new).
    static std::unique_ptr<CClientDataComment> Comment(int64_t user, int32_t hours_old,
                                                       const char* text, int64_t id = -1) {
        auto record = std::make_unique<CClientDataComment>();
        record->ID = id;
        record->UserID = user;
        record->RecordCreationTimestamp = GetCurrentFileTime() - hours_old * kHour;
        record->Text = CBrixString(text);
        return record;
    }

    // The entries shown after a load: sorted newest first and placed.
    void Show() {
        editor_->SortEntries(false);
        editor_->PlaceScrollBars();
        editor_->UpdateScrollRanges();
        editor_->UpdateScrollPositions();
        editor_->Invalidate();
        ProcessEvents();
    }

    QImage Snapshot(const char* name) {
        ProcessEvents();
        QImage image = Grab(editor_.get());
        KeepImage(image, name);
        return image;
    }

    std::vector<std::string> Texts() {
        std::vector<std::string> texts;
        for (auto* e = editor_->GetFirstEntry(); e != nullptr; e = editor_->GetNextEntry()) {
            texts.push_back(Text(e->GetRecord()->Text));
        }
        editor_->EndEntryIteration();
        return texts;
    }

    bool Enabled(int32_t command) {
        ui::ToolBar* bar = editor_->GetToolBar();
        bar->UpdateCommands();
        return bar->IsButtonEnabled(command);
    }

    // The middle of an entry's body, in client coordinates.
    ui::Point BodyPoint(int32_t index) {
        const ui::Rect& body = editor_->GetEntry(index)->GetBodyRect();
        return ui::Point{body.left + 30,
                         (body.top + body.bottom) / 2 - editor_->GetVerticalOffset()};
    }

    CClientDataConversationDocument topic_;
    std::unique_ptr<ui::Window> host_;
    std::unique_ptr<CCommentEditor> editor_;
};
