/*
 * Runs the administrator frame's catalogue panels and dialogs against a scripted server, so that
 * refused, missing and held answers can be produced at will. The fixture starts the server,
 * scripts what logging in needs, then connects the frame to the server's port. Each test scripts
 * its replies, opens a panel or dialog, and lets a callback act on whatever modal dialog comes up.
 * Results are read from three sides: the requests the server received, the messages the frame
 * collected and the rows left in the list.
 */
#include <gtest/gtest.h>

#include "admin/catalogue/admin_list_panel.h"
#include "admin/catalogue/name_description_dialog.h"
#include "admin/catalogue/select_user_dialog.h"
#include "admin/catalogue/user_assignments_dialog.h"
#include "admin/resources/admin_resource_ids.h"
#include "admin/resources/list_panel_resource_ids.h"
#include "admin/resources/user_resource_ids.h"
#include "admin/testing/admin_frame_fixture.h"
#include "admin_protocol/admin_transactions.h"
#include "platform/ui/messages.h"
#include "testing/scripted_body.h"
#include "testing/scripted_server.h"

namespace {

// Texts as an administrator body holds them, with the room behind them.
ScriptedBody& AdminTexts(ScriptedBody& body, std::initializer_list<CBrixString> texts) {
    // Eight zero bytes per text follow the last text, not each one: {"Only", ""} is two texts and
    // then 16 zero bytes. The body is extended in place and returned, so callers may ignore the
    // result.
    return body.Texts(texts).Zero(8 * texts.size());
}

// The frame logged in to a scripted server, for answers the real server
// never gives.
class ScriptedCatalogueTest : public AdminFrameTest {
protected:
    // The order matters: the port is known only once the server has started, and the login replies
    // must be in place before the frame logs in.
    void SetUp() override {
        AdminFrameTest::SetUp();
        ASSERT_TRUE(scripted_.Start());
        scripted_.SetReply(COMM_TRANSACTION_23_ADMIN_LOGIN,
                           {COMM_TRANSACTION_24_ADMIN_LOGIN_RESULT,
                            ScriptedBody().U8(1).Zero(1).I32(0)});
        ScriptedBody account;
        account.U8(1).U8(1).I64(1);
        account.Texts({"admin", ""}).Zero(16);
        scripted_.SetReply(COMM_TRANSACTION_39_GET_ADMINISTRATORS,
                           {COMM_TRANSACTION_40_GET_ADMINISTRATORS_RESULT,
                            ScriptedBody().I32(1).Bytes(account)});
        scripted_.SetReply(COMM_TRANSACTION_358_GET_DATABASE_AVAILABILITY,
                           {359, ScriptedBody().U8(1)});
        CreateFrameFor("127.0.0.1:" + std::to_string(scripted_.GetPort()));
        LogInThroughDialog("admin", "secret");
        ASSERT_TRUE(frame_->IsLoggedIn());
        // Tests count messages exactly, so whatever the login left behind must not be included.
        frame_->messages.clear();
    }
    // Returns null both when the command shows no panel and when the panel shown is not a list
    // panel, so callers check before using it.
    CAdminListPanel* Open(int32_t command) {
        if (!frame_->GetMainDisplay().ShowPanel(command)) return nullptr;
        ProcessEvents();
        return dynamic_cast<CAdminListPanel*>(frame_->GetMainDisplay().GetCurrentPanel());
    }

    ScriptedServer scripted_;
};

TEST_F(ScriptedCatalogueTest, AFailedListRequestLeavesTheListEmptyWithoutAMessage) {
    // Nothing answers 147 but the transport's "unsupported".
    CAdminListPanel* panel = Open(4024);
    ASSERT_NE(panel, nullptr);
    ScriptedRequest request;
    // Shows that the list is empty because the request failed, not because none was sent.
    EXPECT_TRUE(scripted_.LastRequest(COMM_TRANSACTION_147_GET_ITEM_TYPES, &request));
    EXPECT_EQ(panel->GetListDisplay().GetDisplayCount(), 0);
    EXPECT_TRUE(frame_->messages.empty());
}

TEST_F(ScriptedCatalogueTest, AFailedSchemaAssignmentIsShownAndLeavesNoSchema) {
    ScriptedBody schema;
    schema.I64(6).I64(60).I64(61).I32(0).I32(0);
    AdminTexts(schema, {"Only", ""});
    scripted_.SetReply(110, {111, ScriptedBody().I32(1).Bytes(schema)});
    scripted_.SetReply(77, {78, ScriptedBody().I32(0)});
    // The add itself succeeds with id 5 and code 0, so only the schema step after it can fail.
    scripted_.SetReply(79, {80, ScriptedBody().I64(5).I32(0)});
    // 81 goes unanswered but for "unsupported": the update fails.
    CAdminListPanel* panel = Open(4032);
    ASSERT_NE(panel, nullptr);
    // Read again before the schema goes, the list holds the new product.
    ScriptedBody widget;
    // The leading 5 is the id the add reply gave, which makes this row the product just added.
    widget.I64(5).I64(0).U8(1).Zero(1).I64(-1).I32(0).U8(1).Zero(1);
    AdminTexts(widget, {"Widget", ""});
    // Replaces the empty reply to 77 only after the panel has opened, so the row checked below can
    // come only from a later read.
    scripted_.SetReply(77, {78, ScriptedBody().I32(1).Bytes(widget)});
    // The first callable brings the dialog up and the second acts on it while it is open.
    WhileOpen<CNameDescriptionDialog>(
        [&] { panel->OnCommand(ID_ADD_PRODUCT, 0); },
        [&](CNameDescriptionDialog& dialog) {
            dialog.SetDlgItemText(IDC_PRODUCT_NAME, CBrixString("Widget"));
            dialog.OnCommand(ui::IDOK, ui::BN_CLICKED);
        });
    ProcessEvents();
    ScriptedRequest update;
    // The schema update was really tried, so the message below belongs to it and not to the add.
    ASSERT_TRUE(scripted_.LastRequest(81, &update));
    ASSERT_EQ(frame_->messages.size(), 1u);
    EXPECT_EQ(frame_->messages[0].text, "An error occurred processing the product request.");
    EXPECT_EQ(frame_->messages[0].flags, 16u);
    CAdminListDisplay& list = panel->GetListDisplay();
    // The failed update does not undo the add: the product keeps its row, just without a schema.
    ASSERT_EQ(list.GetDisplayCount(), 1);
    CBrixString schema_text = list.GetEntryAt(0)->GetColumnText(2);
    EXPECT_STREQ(schema_text.GetAnsi(), "<< Not Specified >>");
}

TEST_F(ScriptedCatalogueTest, AnyAddFailureButExistsShowsTheErrorText) {
    scripted_.SetReply(77, {78, ScriptedBody().I32(0)});
    scripted_.SetReply(110, {111, ScriptedBody().I32(0)});
    // The server's failure answer for products is 2.
    scripted_.SetReply(79, {80, ScriptedBody().I64(-1).I32(2)});
    CAdminListPanel* panel = Open(4032);
    ASSERT_NE(panel, nullptr);
    WhileOpen<CNameDescriptionDialog>(
        [&] { panel->OnCommand(ID_ADD_PRODUCT, 0); },
        [&](CNameDescriptionDialog& dialog) {
            dialog.SetDlgItemText(IDC_PRODUCT_NAME, CBrixString("Widget"));
            dialog.OnCommand(ui::IDOK, ui::BN_CLICKED);
            EXPECT_TRUE(dialog.IsWindow()) << "the dialog stays open";
            // A failed add does not close the dialog, so it has to be cancelled for the command
            // that opened it to return.
            dialog.OnCommand(ui::IDCANCEL, ui::BN_CLICKED);
        });
    // Exactly one message: the failure is reported once and Cancel adds nothing.
    ASSERT_EQ(frame_->messages.size(), 1u);
    EXPECT_EQ(frame_->messages[0].text, "An error occurred processing the product request.");
    EXPECT_EQ(panel->GetListDisplay().GetDisplayCount(), 0);
}

TEST_F(ScriptedCatalogueTest, AssignmentsTheServerRefusedAreNotCountedAndStartNoAnalysis) {
    // One database user, "ghost" (3), and one account, "ann" (7); 54 goes
    // unanswered but for "unsupported": every assignment fails.
    ScriptedBody ghost;
    AdminTexts(ghost.I64(3), {"ghost", "Ghost"});
    scripted_.SetReply(COMM_TRANSACTION_46_GET_DATABASE_USERS,
                       {COMM_TRANSACTION_47_GET_DATABASE_USERS_RESULT,
                        ScriptedBody().I32(1).Bytes(ghost)});
    ScriptedBody ann;
    ann.I64(7).I64(0).I64(0).I32(0).I64(-1).U8(0).U8(1);
    AdminTexts(ann, {"ann", "Ann Archer", ""});
    scripted_.SetReply(COMM_TRANSACTION_48_GET_USERS,
                       {COMM_TRANSACTION_49_GET_USERS_RESULT, ScriptedBody().I32(1).Bytes(ann)});

    CManageUserAssignmentsDialog dialog(frame_.get());
    // Registered before DoModal, which does not return until this callback has ended the dialog.
    auto watch = WhenOpen<CManageUserAssignmentsDialog>([&](CManageUserAssignmentsDialog& d) {
        CAdminListDisplay& list = d.GetSelectList();
        ASSERT_EQ(list.GetDisplayCount(), 1);
        // The inner watch must also exist before the command below, since that command opens the
        // user selection on top of this dialog.
        auto pick = WhenOpen<CSelectUserDialog>([](CSelectUserDialog& select) {
            select.GetList().SelectRow(0);
            select.OnCommand(ui::IDOK, ui::BN_CLICKED);
        });
        // The command assigns an account to the selected row, so "ghost" is selected first.
        list.SelectRow(0);
        d.OnCommand(ID_SELECT_USER_TO_ASSIGN, 0);
        ASSERT_TRUE(d.GetDlgItem(ui::IDOK)->IsWindowEnabled());
        d.OnCommand(ui::IDOK, ui::BN_CLICKED);
    });
    // The dialog still ends with OK although the server refused the assignment; the outcome shows
    // only in the message.
    EXPECT_EQ(dialog.DoModal(), ui::IDOK);
    ScriptedRequest sent;
    EXPECT_TRUE(scripted_.LastRequest(COMM_TRANSACTION_54_SET_USER_ASSIGNMENTS, &sent));
    // One assignment was sent and none succeeded, so the count is 0 and no integrity analysis is
    // requested.
    EXPECT_FALSE(scripted_.LastRequest(COMM_TRANSACTION_352_ANALYSE_DATABASE_INTEGRITY, &sent));
    ASSERT_EQ(frame_->messages.size(), 1u);
    EXPECT_EQ(frame_->messages[0].text, "Made 0 user assignments.");
    EXPECT_EQ(frame_->messages[0].flags, 64u);
}

TEST_F(ScriptedCatalogueTest, AHeldListReplyShowsTheWaitDialogOverEachAccountAndWorkflowPanel) {
    struct Case {
        int32_t command;
        int32_t held_request;
    };
    // Pairs each panel's command with the list request it sends on opening, which is the one left
    // hanging.
    const Case cases[] = {{ID_MANAGE_USERS, COMM_TRANSACTION_48_GET_USERS},
                          {ID_MANAGE_GROUPS, COMM_TRANSACTION_65_GET_GROUPS},
                          {ID_MANAGE_WORKFLOW_SCHEMAS, COMM_TRANSACTION_110_GET_WORKFLOW_SCHEMAS},
                          {ID_MANAGE_WORKFLOW, COMM_TRANSACTION_98_GET_WORKFLOWS}};
    // The wait asks from the tenth of a second on; the dialog comes at 0.3 s.
    frame_->GetAdminInterface().GetTransactionContextManager()->SetReplyWaitTimes(20, 100);
    frame_->GetWaitRule().SetDialogAfterMs(300);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        // A panel that is already showing is left first, so that Open switches to it and asks for
        // its list afresh. This comes before the replies are cleared, because the administrators
        // panel needs its own. Only the first case can need it, as each later one follows a
        // different panel.
        if (frame_->GetMainDisplay().GetCurrentCommand() == c.command) {
            ASSERT_NE(Open(ID_MANAGE_ADMINISTRATORS), nullptr);
        }
        // Drops the reply held for the previous case, so just this case's request hangs.
        scripted_.ClearReplies();
        scripted_.SetReply(c.held_request, {0, {}});  // held until the user gives up
        int32_t shown_template = 0;
        // Set up before Open, which waits on the held reply until this watch cancels the dialog.
        // The template stays 0 if no wait dialog appears.
        auto watch = CancelWaitDialogWhenShown(&shown_template);
        CAdminListPanel* panel = Open(c.command);
        // Ended here so that it cannot act on the next case's dialog.
        watch.reset();
        EXPECT_NE(shown_template, 0) << "the wait dialog showed";
        EXPECT_EQ(frame_->GetWaitRule().GetExecutor(), nullptr) << "Cancel ended the wait";
        ASSERT_NE(panel, nullptr) << "the panel opens all the same";
        EXPECT_EQ(panel->GetListDisplay().GetDisplayCount(), 0);
        // Giving up on one reply does not end the session.
        EXPECT_TRUE(frame_->IsLoggedIn());
    }
}

}  // namespace
