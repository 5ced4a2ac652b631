// What the preview pane asks the server, in order, against a scripted server.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "client/items/manage_items_display_owner.h"
#include "client/items/manage_items_preview_pane.h"
#include "client/testing/client_frame_fixture.h"
#include "client_protocol/client_body_cursor.h"
#include "client_protocol/client_item_layouts.h"
#include "client_protocol/client_item_records.h"
#include "client_protocol/client_transactions.h"
#include "testing/scripted_body.h"
#include "testing/scripted_server.h"

namespace {

// The scripted reply, the owner's record lookup and ShowItem all have to agree on this id; with
// another one the owner would answer null.
constexpr int64_t kItemId = 5;

// Owns one record by value and answers for kItemId alone, so the pointer it hands out is good for
// as long as the owner lives.
class OneRecordOwner : public CManageItemsDisplayOwner {
public:
    CClientDataItem* FindItemRecord(int64_t item_id) override {
        return item_id == kItemId ? &record : nullptr;
    }
    CClientDataItem record;
};

class PreviewPaneRequestsTest : public ClientFrameTest {
protected:
    void SetUp() override {
        ClientFrameTest::SetUp();
        ASSERT_TRUE(scripted_.Start());
        // The item as the server would send it.
        CClientDataItem item;
        item.ID = kItemId;
        item.Summary = CBrixString("Scripted");
        item.Description = CBrixString("Told by the script");
        int32_t status = 0;
        // MeasureBody sizes the buffer and WriteBody then fills exactly that range, so both calls
        // need the same layout and the same values in the same order.
        std::vector<uint8_t> body(static_cast<size_t>(MeasureBody(kItemReply, status, item)));
        ASSERT_TRUE(WriteBody(body.data(), body.data() + body.size(), kItemReply, status, item));
        scripted_.SetReply(COMM_TRANSACTION_179_GET_ITEM, {COMM_TRANSACTION_180_GET_ITEM_RESULT, body});
        CreateFrameOnScripted(scripted_);
        ASSERT_TRUE(frame_->IsLoggedIn());
    }
    void TearDown() override {
        // The pane goes before the host window it was created in, and both go while the frame,
        // given to the pane as a raw pointer, still exists.
        pane_.reset();
        host_.reset();
        ClientFrameTest::TearDown();
    }


    ScriptedServer scripted_;
    OneRecordOwner owner_;
    std::unique_ptr<ui::Window> host_;
    std::unique_ptr<CManageItemsPreviewPane> pane_;
};

TEST_F(PreviewPaneRequestsTest, ATabSwitchReadsTheItemAgainBeforeTheTabsOwnRequest) {
    host_ = std::make_unique<ui::Window>();
    ASSERT_TRUE(host_->CreateEx(nullptr, 0, ui::WS_VISIBLE, ui::Rect{40, 40, 800, 520}));
    pane_ = std::make_unique<CManageItemsPreviewPane>();
    pane_->SetMainFrame(frame_.get());
    pane_->SetOwner(&owner_);
    ASSERT_TRUE(pane_->Create(host_.get(), 100));
    pane_->MoveWindow(ui::Rect{0, 0, 760, 480});

    // Drops whatever login and pane creation sent, so the list below holds only what ShowItem
    // causes.
    scripted_.ClearRequests();
    ASSERT_TRUE(pane_->ShowItem(kItemId));
    EXPECT_EQ(scripted_.RequestTypes(), (std::vector<int32_t>{COMM_TRANSACTION_179_GET_ITEM}));
    EXPECT_EQ(std::string(pane_->GetTextEditor(CManageItemsPreviewPane::kDescription).GetText().GetAnsi()),
              "Told by the script");

    // Starts a new count for the tab switch alone. Comparing whole vectors checks the order too:
    // 179 for the item again, then 219 for its comments.
    scripted_.ClearRequests();
    pane_->SelectTab(CManageItemsPreviewPane::kComments);
    EXPECT_EQ(scripted_.RequestTypes(), (std::vector<int32_t>{COMM_TRANSACTION_179_GET_ITEM, COMM_TRANSACTION_219_GET_ITEM_COMMENTS}));
}

}  // namespace
