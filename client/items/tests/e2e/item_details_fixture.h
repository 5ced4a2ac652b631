#pragma once

// The item details' end-to-end tests: the seeded server and frame of
// ItemE2ETest, a top-level window to hold the control under test, and fresh
// items and attachments made through the frame's own connection (one user
// holds one session).

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "client/shell/main_frame.h"
#include "client/textedit/text_edit_main_frame.h"
#include "client/textedit/text_editor.h"
#include "client_protocol/client_activity_records.h"
#include "client_protocol/client_item_records.h"
#include "item_e2e_fixture.h"
#include "platform/ui/window.h"
#include "platform/ui/window_styles.h"

class ItemDetailsTest : public ItemE2ETest {
protected:
    void TearDown() override {
        host_.reset();
        ItemE2ETest::TearDown();
    }

    // The window the control under test lives in.
    ui::Window* Host() {
        if (!host_) {
            host_ = std::make_unique<ui::Window>();
            EXPECT_TRUE(host_->CreateEx(nullptr, 0, ui::WS_VISIBLE, ui::Rect{40, 40, 840, 540}));
        }
        return host_.get();
    }

    CClientInterface& Client() { return *frame_->GetClientInterface(); }
    // The item's description in an editor over the host, as a report reads
    // it; null when the editor could not be made.
    std::unique_ptr<CTextEditor> MakeDescriptionEditor(CTextEditMainFrame& text_frame,
                                                       const CClientDataItem& item) {
        auto editor = std::make_unique<CTextEditor>();
        editor->SetOwnerFrame(frame_.get());
        editor->SetMainFrame(&text_frame);
        if (!editor->Create(Host(), 22005)) return nullptr;
        editor->MoveWindow(ui::Rect{0, 0, 500, 300});
        editor->SetText(item.Description);
        return editor;
    }

    // A new item of P1 made by the logged-in user; -1 on failure. Each gets
    // a summary of its own (the server refuses a repeated one).
    int64_t NewItem(const std::string& summary) {
        static int made = 0;
        CClientDataItem item;
        item.ProductID = Server().p1;
        item.ProductReleaseID = Seed().releases[0];
        item.ItemTypeID = Server().Catalogue().item_type_ids[0];
        item.ItemPriorityID = Server().Catalogue().priority_id;
        item.Summary = CBrixString((summary + " " + std::to_string(++made)).c_str());
        const int64_t id = Client().AddItem(item) == 0 ? item.ID : -1;
        EXPECT_NE(id, -1) << summary;
        return id;
    }

    // The item as the server holds it now.
    std::unique_ptr<CClientDataItem> Fetch(int64_t item_id) {
        auto item = std::make_unique<CClientDataItem>();
        EXPECT_EQ(Client().GetItem(item_id, *item), 0);
        return item;
    }

    // An attachment of the item; its id, -1 on failure.
    int64_t Upload(int64_t item_id, const std::string& name, const std::string& bytes) {
        CClientDataItemExternalFileRef attachment;
        attachment.ItemID = item_id;
        attachment.DisplayFilename = CBrixString(name.c_str());
        attachment.DisplayType = 0;
        attachment.OriginalFileSize = static_cast<int64_t>(bytes.size());
        attachment.Data = new uint8_t[bytes.size()];
        std::memcpy(attachment.Data, bytes.data(), bytes.size());
        return Client().AddItemAttachment(attachment, true) == 0 ? attachment.ID : -1;
    }

    // The texts of the messages the frame showed, in order.
    std::vector<std::string> MessageTexts() const {
        std::vector<std::string> texts;
        for (const ShownMessage& message : frame_->messages) {
            texts.push_back(message.text);
        }
        return texts;
    }

private:
    std::unique_ptr<ui::Window> host_;
};
