// What the Edit Item dialog's OK sends, in order, and what it says when the
// server refuses, against a scripted server.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "client/collaboration/comment_editor.h"
#include "client/items/attachments_control.h"
#include "client/items/item_link_editor.h"
#include "client/items/item_update.h"
#include "client/items/testing/scripted_item_records.h"
#include "client/testing/client_frame_fixture.h"
#include "client/textedit/image_layout_manager_entry.h"
#include "client/textedit/text_editor.h"
#include "client_protocol/client_body_cursor.h"
#include "client_protocol/client_catalogue_records.h"
#include "client_protocol/client_item_layouts.h"
#include "client_protocol/client_item_records.h"
#include "client_protocol/client_transactions.h"
#include "foundation/images/brix_image.h"
#include "platform/ui/messages.h"
#include "testing/scripted_body.h"
#include "testing/scripted_server.h"

namespace item_update_requests_test {

constexpr int64_t kItemId = 5;
constexpr int64_t kLinkedItemId = 6;
constexpr int64_t kProductId = 1;
// Listed as a known attachment of the item, though no picture in the description uses it, so OK
// has to delete it.
constexpr int64_t kStaleAttachment = 42;
constexpr int64_t kTransition = 300;
constexpr int64_t kAssignee = 21;

// Fills the dialog's item, its baseline and the server's reply alike, so that the conflict check
// finds no change unless a test makes one. WorkflowID is left out on purpose of the later check
// that it comes from the server.
void FillItem(CClientDataItem& item, int64_t id) {
    item.ID = id;
    item.ItemNumber = id;
    item.ProductID = kProductId;
    item.ProductReleaseID = 11;
    item.ItemTypeID = 2;
    item.ItemPriorityID = 4;
    item.CreationUserID = 20;
    item.StepID = 100;
    item.Summary = "Scripted";
}

// The item as the server would send it, encoded as the body of a get-item reply.
std::vector<uint8_t> ItemReply(int64_t id) {
    CClientDataItem item;
    FillItem(item, id);
    return ItemReplyBody(item);
}

// Runs the dialog's OK without the dialog: the editors live in a plain host window, the context
// points at them, and a scripted server records each request. By default the server accepts what
// is sent; a test replaces single replies to make it refuse.
class ItemUpdateRequestsTest : public ClientFrameTest {
protected:
    void SetUp() override {
        ClientFrameTest::SetUp();
        ASSERT_TRUE(scripted_.Start());
        // The item has one link, to item 6, which EditEverything then removes.
        scripted_.SetReply(COMM_TRANSACTION_313_GET_ITEM_LINKS, {314, ScriptedBody().I32(1).I64(kLinkedItemId)});
        // The 50 in this reply is the workflow id that the update must carry.
        scripted_.SetReply(COMM_TRANSACTION_199_GET_PRODUCT_ITEM_TYPE_WORKFLOW,
                           {COMM_TRANSACTION_200_GET_PRODUCT_ITEM_TYPE_WORKFLOW_RESULT,
                            ScriptedBody().U8(1).U8(0).I64(8).I64(50).I64(100)});
        scripted_.SetReply(COMM_TRANSACTION_312_UNLINK_ITEMS, {7, ScriptedBody().U8(1)});
        // A stored picture gets id 900, which must replace its local key in the description's
        // layout.
        scripted_.SetReply(COMM_TRANSACTION_191_ADD_ITEM_ATTACHMENT,
                           {COMM_TRANSACTION_192_ADD_ITEM_ATTACHMENT_RESULT, ScriptedBody().I32(0).I64(900)});
        scripted_.SetReply(COMM_TRANSACTION_193_DELETE_ITEM_ATTACHMENT,
                           {COMM_TRANSACTION_194_DELETE_ITEM_ATTACHMENT_RESULT, ScriptedBody().I32(0)});
        // Status 0 means stored. The refusal tests replace this reply with other codes.
        scripted_.SetReply(COMM_TRANSACTION_177_UPDATE_ITEM,
                           {COMM_TRANSACTION_178_UPDATE_ITEM_RESULT, ScriptedBody().I32(0)});
        scripted_.SetReply(COMM_TRANSACTION_209_TRANSITION_ITEM,
                           {COMM_TRANSACTION_210_TRANSITION_ITEM_RESULT, ScriptedBody().I32(0).I64(101)});
        scripted_.SetReply(COMM_TRANSACTION_237_NOTIFY_ITEM_ASSIGNMENT_CHANGED,
                           {COMM_TRANSACTION_238_NOTIFY_ITEM_ASSIGNMENT_CHANGED_RESULT, ScriptedBody().I32(0)});
        // The item read back by the id asked for.
        scripted_.SetHandler([](const ScriptedRequest& request) -> ScriptedReply {
            int64_t id = -1;
            // Answers get-item requests that carry a readable id. A request of another type that
            // arrives here, or one too short for an id, gets an empty reply of type 6.
            if (request.type != COMM_TRANSACTION_179_GET_ITEM ||
                !ReadBodyInt64(request.body.data(), request.body.data() + request.body.size(), 0, &id)) {
                return {6, {}};
            }
            return {COMM_TRANSACTION_180_GET_ITEM_RESULT, ItemReply(id)};
        });
        // The replies have to be in place first, since the frame talks to this server from the
        // moment it logs in.
        CreateFrameOnScripted(scripted_);
        ASSERT_TRUE(frame_->IsLoggedIn());
        // What the rights and the link list look up.
        CServerDataCaches& caches = *frame_;
        CClientDataProduct* product =
            Cache<CClientDataProduct>((caches.*CacheAccess::kProducts)().GetMap(), kProductId);
        // Level 0 allows the update. The tests below set 1 and 3, with which nothing is sent, and
        // 2, with which a comment goes out but no update.
        product->AccessLevel = 0;
        // The name that the error messages quote.
        product->Name = "P1";
        // These ids match the type, priority and creator that FillItem gives each item.
        Cache<CClientDataItemType>((caches.*CacheAccess::kTypes)().GetMap(), 2);
        Cache<CClientDataItemPriority>((caches.*CacheAccess::kPriorities)().GetMap(), 4);
        Cache<CClientDataUser>((caches.*CacheAccess::kUsers)().GetMap(), 20);

        // Parent of the three editors, in place of the dialog.
        host_ = std::make_unique<ui::Window>();
        ASSERT_TRUE(host_->CreateEx(nullptr, 0, ui::WS_VISIBLE, ui::Rect{40, 40, 800, 520}));
        // Item and baseline start out equal; what a test changes afterwards is this user's edit.
        FillItem(item_, kItemId);
        FillItem(baseline_, kItemId);
        // The editors get their frame before their windows are created.
        description_.SetOwnerFrame(frame_.get());
        ASSERT_TRUE(description_.Create(host_.get(), 22005));
        description_.MoveWindow(ui::Rect{0, 0, 400, 200});
        description_.SetText("One line");
        links_.SetMainFrame(frame_.get());
        links_.SetItem(&item_);
        ASSERT_TRUE(links_.Create(host_.get(), 22080));
        attachments_.SetMainFrame(frame_.get());
        ASSERT_TRUE(attachments_.Create(host_.get(), 22003));

        // The context holds plain pointers to members of the fixture and owns nothing, so these
        // must stay alive until RunEditItemOk has returned.
        context_.frame = frame_.get();
        context_.owner = host_.get();
        context_.item = &item_;
        context_.baseline = &baseline_;
        context_.links = &links_;
        context_.attachments = &attachments_;
        context_.description = &description_;
    }
    // The editors go first, then the window they sit in, and the base class takes the frame down
    // last, since the editors hold pointers to it.
    void TearDown() override {
        owned_links_.reset();
        owned_attachments_.reset();
        owned_description_.reset();
        host_.reset();
        ClientFrameTest::TearDown();
    }


    // A removed link, a new picture, a stored attachment no longer used, a
    // chosen transition and a new assignee.
    void EditEverything() {
        // Fetches the links from the server, so there is a row to select and unlink.
        ASSERT_TRUE(links_.LoadLinks());
        links_.GetDisplay().SelectAll();
        // Queued before the call, because unlinking asks a question and waits for the answer.
        frame_->answers.push_back(ui::IDYES);
        links_.OnUnlinkItems();
        // The link is just noted as removed here; the unlink request goes out when OK runs.
        ASSERT_EQ(links_.GetRemovedLinks().size(), 1u);
        CBrixImage image;
        ASSERT_TRUE(image.Create(4, 4));
        CImageLayoutManagerEntry picture;
        // A local key for a picture the server does not know yet; the upload turns it into the
        // stored id.
        picture.image_key = 1;
        ASSERT_TRUE(description_.GetEditControl().AddPictureCopy(picture, image));
        context_.known_attachment_ids = {kStaleAttachment};
        // The transition and the assignee are set straight in the context and not in the item. OK
        // has to bring the assignee into the item it sends.
        context_.transition_id = kTransition;
        context_.assigned_user_id = kAssignee;
        frame_->messages.clear();  // the unlink question
    }

    ScriptedServer scripted_;
    std::unique_ptr<ui::Window> host_;
    CClientDataItem item_;
    CClientDataItem baseline_;
    // Made in each test and gone before the frame.
    std::unique_ptr<CTextEditor> owned_description_ = std::make_unique<CTextEditor>();
    // The editors sit behind pointers so that TearDown can destroy them before the frame, which
    // plain members of the fixture would outlive.
    std::unique_ptr<CItemLinkEditor> owned_links_ = std::make_unique<CItemLinkEditor>();
    std::unique_ptr<CAttachmentsControl> owned_attachments_ = std::make_unique<CAttachmentsControl>();
    // Shorthands for the owned editors. They have to be declared after the pointers, as members
    // are initialised in the order of declaration, and they refer to nothing once TearDown has
    // run.
    CTextEditor& description_ = *owned_description_;
    CItemLinkEditor& links_ = *owned_links_;
    CAttachmentsControl& attachments_ = *owned_attachments_;
    ItemUpdateContext context_;
};

// Pictures are uploaded before the update because the item must name them by stored id. The
// transition and the assignment notice follow the update, and a last read fetches the item as it
// was stored.
TEST_F(ItemUpdateRequestsTest, OkSendsLinksPicturesTheItemTransitionAndNoticeInOrder) {
    EditEverything();
    // Drops what login and loading the links sent, so the list below holds the requests of OK
    // alone.
    scripted_.ClearRequests();

    // The function stands for gathering the dialog's fields; returning true lets the save go on.
    ASSERT_EQ(RunEditItemOk(context_, [] { return true; }), ItemSaveOutcome::kClose);
    EXPECT_EQ(scripted_.RequestTypes(),
              (std::vector<int32_t>{
                  COMM_TRANSACTION_199_GET_PRODUCT_ITEM_TYPE_WORKFLOW,  // gathering
                  COMM_TRANSACTION_179_GET_ITEM,                        // conflict check
                  COMM_TRANSACTION_312_UNLINK_ITEMS, COMM_TRANSACTION_191_ADD_ITEM_ATTACHMENT,
                  COMM_TRANSACTION_193_DELETE_ITEM_ATTACHMENT, COMM_TRANSACTION_177_UPDATE_ITEM,
                  COMM_TRANSACTION_209_TRANSITION_ITEM,
                  COMM_TRANSACTION_237_NOTIFY_ITEM_ASSIGNMENT_CHANGED, COMM_TRANSACTION_179_GET_ITEM}));
    ScriptedRequest update;
    ASSERT_TRUE(scripted_.LastRequest(COMM_TRANSACTION_177_UPDATE_ITEM, &update));
    uint8_t notify = 0;
    CClientDataItem sent;
    // The body is a single byte followed by the item. A result above 0 means both could be read,
    // so the checks below look at real data.
    ASSERT_GT(ReadBody(update.body.data(), update.body.data() + update.body.size(), kUpdateItemRequest,
                       notify, sent),
              0);
    EXPECT_EQ(notify, 1);
    EXPECT_EQ(sent.AssignedUserID, kAssignee);
    // FillItem does not set the workflow, so 50 can have come from nowhere but the reply to the
    // gathering request.
    EXPECT_EQ(sent.WorkflowID, 50);
    EXPECT_STREQ(CBrixString(sent.DescriptionIL).GetAnsi(), "900_0_0") << "the picture under its stored id";
    EXPECT_TRUE(frame_->messages.empty());
}

// Each status has its own text. Status 3 also triggers a new request for the products, which is
// why the last request differs there.
TEST_F(ItemUpdateRequestsTest, RefusedUpdatesNameTheProductAndKeepTheDialogOpen) {
    const struct {
        int32_t status;
        const char* text;
        int32_t then;  // the request after the refused update
    } cases[] = {
        {2, "This item already exists for 'P1'.", COMM_TRANSACTION_177_UPDATE_ITEM},
        // The rights are read again, so that the commands follow them.
        {3,
         "You do not have sufficient rights to update the item for 'P1'.\n\nContact your systems "
         "administrator to ensure you have proper rights to this product.",
         COMM_TRANSACTION_132_GET_PRODUCTS},
        {9, "An error occurred updating the item for 'P1'.", COMM_TRANSACTION_177_UPDATE_ITEM},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        scripted_.SetReply(COMM_TRANSACTION_177_UPDATE_ITEM,
                           {COMM_TRANSACTION_178_UPDATE_ITEM_RESULT, ScriptedBody().I32(c.status)});
        // A transition must be pending, or its absence after the refusal would prove nothing.
        context_.transition_id = kTransition;
        frame_->messages.clear();
        scripted_.ClearRequests();
        // The dialog stays open with the focus on the summary, so the user's edit is not lost.
        EXPECT_EQ(RunEditItemOk(context_, [] { return true; }), ItemSaveOutcome::kStayFocusSummary);
        ASSERT_EQ(frame_->messages.size(), 1u);
        EXPECT_EQ(frame_->messages[0].text, c.text);
        EXPECT_EQ(frame_->messages[0].style, 0x10u);
        const std::vector<int32_t> types = scripted_.RequestTypes();
        // Counted over all requests, since moving an item whose update was refused would leave it
        // half saved.
        EXPECT_EQ(std::count(types.begin(), types.end(), COMM_TRANSACTION_209_TRANSITION_ITEM), 0)
            << "no transition after a refused update";
        EXPECT_EQ(types.back(), c.then);
    }
}

// The update itself is accepted, so the dialog closes. The delete, the transition and the notice
// all fail, and the user still sees one message instead of three.
TEST_F(ItemUpdateRequestsTest, FailedTransitionNoticeAndDeleteAfterTheStoreShowOneMessage) {
    EditEverything();
    scripted_.SetReply(COMM_TRANSACTION_193_DELETE_ITEM_ATTACHMENT,
                       {COMM_TRANSACTION_194_DELETE_ITEM_ATTACHMENT_RESULT, ScriptedBody().I32(1)});
    scripted_.SetReply(COMM_TRANSACTION_209_TRANSITION_ITEM,
                       {COMM_TRANSACTION_210_TRANSITION_ITEM_RESULT, ScriptedBody().I32(4).I64(-1)});
    scripted_.SetReply(COMM_TRANSACTION_237_NOTIFY_ITEM_ASSIGNMENT_CHANGED,
                       {COMM_TRANSACTION_238_NOTIFY_ITEM_ASSIGNMENT_CHANGED_RESULT, ScriptedBody().I32(4)});

    EXPECT_EQ(RunEditItemOk(context_, [] { return true; }), ItemSaveOutcome::kClose);
    ASSERT_EQ(frame_->messages.size(), 1u);
    EXPECT_EQ(frame_->messages[0].text, "An error occurred updating the item for 'P1'.");
}

TEST_F(ItemUpdateRequestsTest, ReadOnlyOrInactiveItemsCloseWithoutSending) {
    // The first two rows have an active item and a level without update rights; the third has full
    // rights and an inactive item. Either reason is enough to stop.
    const struct {
        int32_t level;
        uint8_t active;
    } cases[] = {{1, 1}, {3, 1}, {0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        frame_->FindProduct(kProductId)->AccessLevel = c.level;
        item_.ItemActive = c.active;
        scripted_.ClearRequests();
        // Turned true by the gathering function if it is called. OK must decide before that,
        // without reading the dialog's fields.
        bool gathered = false;
        EXPECT_EQ(RunEditItemOk(context_, [&] { return gathered = true; }), ItemSaveOutcome::kClose);
        EXPECT_FALSE(gathered);
        EXPECT_TRUE(scripted_.RequestTypes().empty());
    }
}

// A refused comment is told once, with the product, whichever path saved
// it; the item's own save goes on and the dialog closes.
TEST_F(ItemUpdateRequestsTest, RefusedCommentShowsTheFailureOnce) {
    scripted_.SetReply(COMM_TRANSACTION_211_ADD_ITEM_COMMENT,
                       {COMM_TRANSACTION_212_ADD_ITEM_COMMENT_RESULT, ScriptedBody().I32(1).I64(-1)});
    scripted_.SetReply(COMM_TRANSACTION_251_NOTIFY_ITEM_COMMENT_CHANGED, {7, ScriptedBody().U8(1)});
    // Level 0 saves the comment along with the item, level 2 without an item update. Both have to
    // report the refusal exactly once.
    for (int32_t level : {0, 2}) {
        SCOPED_TRACE(level);
        frame_->FindProduct(kProductId)->AccessLevel = level;
        // A new editor in each round, so the comment refused in the first is not sent again in the
        // second.
        CCommentEditor comments;
        comments.SetMainFrame(frame_.get());
        comments.SetItem(&item_);
        ASSERT_TRUE(comments.Create(host_.get(), 22075));
        // The record is handed over to the editor, which owns it from then on.
        auto record = std::make_unique<CClientDataComment>();
        record->UserID = 77;
        record->Text = "Refused";
        ASSERT_TRUE(comments.AddEntryForRecord(std::move(record)));
        // Marks the editor as changed, so that OK has something to save.
        comments.SetModified();
        context_.comments = &comments;
        frame_->messages.clear();
        scripted_.ClearRequests();
        EXPECT_EQ(RunEditItemOk(context_, [] { return true; }), ItemSaveOutcome::kClose);
        // The editor is local to the loop, so the context must let go of it before it is
        // destroyed.
        context_.comments = nullptr;
        ASSERT_EQ(frame_->messages.size(), 1u);
        EXPECT_EQ(frame_->messages[0].text, "An error occurred updating the item for 'P1'.");
        const std::vector<int32_t> types = scripted_.RequestTypes();
        EXPECT_EQ(std::count(types.begin(), types.end(), COMM_TRANSACTION_211_ADD_ITEM_COMMENT), 1);
        // At level 0 the refused comment does not hold back the item's own update; at level 2
        // there is no update to send.
        EXPECT_EQ(std::count(types.begin(), types.end(), COMM_TRANSACTION_177_UPDATE_ITEM), level == 0 ? 1 : 0);
        // A refused comment must not look stored, so its record has no valid id.
        EXPECT_EQ(comments.GetEntry(0)->GetRecord()->ID, -1);
    }
}

}  // namespace item_update_requests_test
