// The group and topic dialogs against the seeded server's products and
// templates.

#include "client/collaboration/conversation_group_dialog.h"
#include "client/collaboration/conversation_topic_dialog.h"
#include "client/resources/conversation_resource_ids.h"
#include "conversation_e2e_fixture.h"
#include "platform/ui/button.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/messages.h"

// The helpers work on an open dialog: each changes a control and then passes the matching
// notification to OnCommand itself, so the dialog's reaction is complete before the next
// expectation runs.
class ConversationDialogs : public ConversationE2ETest {
protected:
    static void SetText(ui::Dialog& dialog, int32_t id, const std::string& text) {
        dialog.GetDlgItem(id)->SetWindowText(CBrixString(text.c_str()));
        dialog.OnCommand(id, ui::EN_CHANGE);
    }
    // Flips the check state, 0 to 1 and any other value to 0, before the dialog is told. The id
    // must name a ui::Button, as the cast result is used directly.
    static void Click(ui::Dialog& dialog, int32_t id) {
        auto* box = dynamic_cast<ui::Button*>(dialog.GetDlgItem(id));
        box->SetCheck(box->GetCheck() != 0 ? 0 : 1);
        dialog.OnCommand(id, ui::BN_CLICKED);
    }
    static bool Enabled(ui::Dialog& dialog, int32_t id) { return dialog.GetDlgItem(id)->IsWindowEnabled(); }
    // Keeps the list's own order, so a test can compare positions as well as content.
    static std::vector<std::string> Entries(ui::ComboBox* list) {
        std::vector<std::string> texts;
        for (int32_t i = 0; i < list->GetCount(); ++i) texts.push_back(Text(list->GetLBText(i)));
        return texts;
    }
};

// The first callback blocks in DoModal and the second acts on the open dialog. The second has to
// end by closing it, or DoModal would not return and the result could not be read.
TEST_F(ConversationDialogs, GroupDialogFieldsFollowEachOther) {
    LogInAs(UserA());
    CAddConversationGroupDialog dialog(frame_.get(), kStringAddGroupCaption);
    WhileOpen<CAddConversationGroupDialog>([&] { dialog.DoModal(); }, [&](CAddConversationGroupDialog& d) {
        // Active products with a schema on which A has full control: not P3.
        EXPECT_EQ(Entries(d.GetProductList()), (std::vector<std::string>{"", "P1", "P2"}));
        // A lone space counts as no name: the field comes back empty and OK stays disabled.
        SetText(d, kGroupName, " ");
        EXPECT_EQ(Text(d.GetDlgItemText(kGroupName)), "");
        EXPECT_FALSE(Enabled(d, ui::IDOK));
        SetText(d, kGroupName, "Group");
        EXPECT_TRUE(Enabled(d, ui::IDOK));

        // Index 0 is the blank entry, so 1 is P1. The selection change is reported by hand, and
        // only then is the product id read.
        d.GetProductList()->SetCurSel(1);
        d.OnCommand(kGroupProduct, ui::CBN_SELCHANGE);
        EXPECT_EQ(d.GetProductId(), Server().p1);
        // A private group has no product: ticking the box disables the list, moves it back to the
        // blank entry and turns the id from P1's into -1.
        Click(d, kGroupPrivate);
        EXPECT_FALSE(Enabled(d, kGroupProduct));
        EXPECT_EQ(d.GetProductList()->GetCurSel(), 0);
        EXPECT_EQ(d.GetProductId(), -1);
        // Add at root and private exclude each other here, so ticking the first clears the second.
        Click(d, kGroupAddAtRoot);
        EXPECT_FALSE(d.GetCheckBox(kGroupPrivate)->GetCheck());
        // Posted, not sent, so the close is handled after this callback has returned to the
        // message loop.
        d.PostMessage(ui::WM_CLOSE);
    });
    EXPECT_EQ(dialog.GetResult(), ui::IDCANCEL);
}

TEST_F(ConversationDialogs, WithoutSelectableProductOrPrivacyOnlyAddAtRootOffersThem) {
    LogInAs(UserA());
    CAddConversationGroupDialog dialog(frame_.get(), kStringAddGroupCaption);
    dialog.SetProductSelectable(false);
    dialog.SetPrivacySelectable(false);
    WhileOpen<CAddConversationGroupDialog>([&] { dialog.DoModal(); }, [&](CAddConversationGroupDialog& d) {
        EXPECT_FALSE(Enabled(d, kGroupProduct));
        EXPECT_FALSE(Enabled(d, kGroupPrivate));
        // The first click lifts both locks, the second puts the product lock back. Two clicks also
        // leave the box clear, which is why IsAddAtRoot is false at the end.
        Click(d, kGroupAddAtRoot);
        EXPECT_TRUE(Enabled(d, kGroupProduct));
        EXPECT_TRUE(Enabled(d, kGroupPrivate));
        Click(d, kGroupAddAtRoot);
        EXPECT_FALSE(Enabled(d, kGroupProduct));
        // Tab, space, carriage return and line feed around the name must all be gone from GetName
        // after OK.
        SetText(d, kGroupName, "\tName \r\n");
        d.OnCommand(ui::IDOK, ui::BN_CLICKED);
    });
    EXPECT_EQ(Text(dialog.GetName()), "Name");
    EXPECT_FALSE(dialog.IsAddAtRoot());
}

TEST_F(ConversationDialogs, TopicDialogTrimsTheTitleAndListsOnlyTemplates) {
    LogInAs(UserA());
    const std::string template_title = Unique("Template");
    CClientDataConversationDocument made;
    // Type 1 is what puts this topic in the template list; AddTopic leaves Type alone, so "plain
    // topic" must not appear there.
    made.Type = 1;
    made.Title = CBrixString(template_title.c_str());
    // The client writes the new id into the record, and the chosen template is compared with it at
    // the end.
    ASSERT_TRUE(Client()->AddConversationTopic(made));
    const int64_t group = AddGroup(*Client(), Unique("Holder"), -1, Server().p1);
    ASSERT_GE(AddTopic(*Client(), group, "plain topic"), 0);

    CAddConversationTopicDialog dialog(frame_.get(), kStringAddTopicCaption);
    dialog.SetTemplateChoice(true);
    WhileOpen<CAddConversationTopicDialog>([&] { dialog.DoModal(); }, [&](CAddConversationTopicDialog& d) {
        const std::vector<std::string> entries = Entries(d.GetTemplateList());
        ASSERT_FALSE(entries.empty());
        EXPECT_EQ(entries.front(), "");
        EXPECT_NE(std::find(entries.begin(), entries.end(), template_title), entries.end());
        EXPECT_EQ(std::find(entries.begin(), entries.end(), "plain topic"), entries.end());
        // The exact search matters because of the numbered names: "Template 1" is also the
        // beginning of "Template 12". The -1 starts the search at the top of the list.
        d.GetTemplateList()->SetCurSel(d.GetTemplateList()->FindStringExact(-1, CBrixString(template_title.c_str())));
        SetText(d, kTopicTitle, "\t x \r\n");
        d.OnCommand(ui::IDOK, ui::BN_CLICKED);
    });
    EXPECT_EQ(Text(dialog.GetTitle()), "x");
    EXPECT_EQ(dialog.GetTemplateId(), made.ID);
}

TEST_F(ConversationDialogs, CopyDialogOffersNoTemplateAndItsCloseBoxIsCancel) {
    LogInAs(UserA());
    // Declared before the dialog, which is given its address, so it is destroyed after the dialog.
    CClientDataConversationDocument source;
    source.Title = CBrixString("Source");
    CCopyConversationTopicDialog dialog(frame_.get());
    dialog.SetSourceDocument(&source);
    WhileOpen<CCopyConversationTopicDialog>([&] { dialog.DoModal(); }, [&](CCopyConversationTopicDialog& d) {
        EXPECT_EQ(Text(d.GetWindowText()), "Copy Conversation Topic");
        EXPECT_EQ(Text(d.GetDlgItemText(kCopyTopicSource)), "Source");
        EXPECT_FALSE(Enabled(d, kTopicTemplate));
        EXPECT_FALSE(d.GetDlgItem(kTopicTemplate)->IsWindowVisible());
        EXPECT_EQ(d.GetTemplateList()->GetCount(), 0);
        // A title is typed first, so the close box is shown to cancel even when there is input.
        SetText(d, kTopicTitle, "Copy");
        d.PostMessage(ui::WM_CLOSE);
    });
    EXPECT_EQ(dialog.GetResult(), ui::IDCANCEL);
    EXPECT_EQ(dialog.GetTemplateId(), -1);
}
