#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "admin/shell/admin_interface.h"
#include "admin_protocol/admin_records.h"
#include "admin_protocol/catalogue_records.h"
#include "admin_protocol/user_rights_manager.h"
#include "foundation/text/brix_list.h"
#include "testing/display/display_journey.h"
#include "testing/server_session_fixture.h"

namespace {

using platform::ScreenNode;
using platform::ScreenState;
using platform::ScreenWindow;

constexpr char kFrame[] = "Korvane Administrator";
constexpr char kLogIn[] = "Log In to Korvane Server";
constexpr char kChecker[] = "checker";
constexpr char kCheckerPassword[] = "Checker-Pass-1";

// The dialogs' control ids the journey types into.
constexpr int32_t kSetupHost = 2060;
constexpr int32_t kSetupPort = 2061;
constexpr int32_t kLogInUser = 2117;
constexpr int32_t kLogInPassword = 2115;
constexpr int32_t kProductName = 2043;
constexpr int32_t kItemTypeName = 2036;
constexpr int32_t kGroupName = 2030;
constexpr int32_t kUserName = 2047;
constexpr int32_t kUserFullName = 2045;
constexpr int32_t kUserPassword = 2046;
constexpr int32_t kUserConfirm = 2044;
constexpr int32_t kStepName = 2057;
constexpr int32_t kTransitionName = 2059;
constexpr int32_t kFullControl = 2153;

// The names of a listing's records, which the caller owns.
template <class Record, class Name>
std::vector<std::string> TakeNames(CBrixList& list, Name name) {
    std::vector<std::string> names;
    for (CBrixListElement* e = list.GetHead(); e != nullptr; e = e->next) {
        auto* record = static_cast<Record*>(e->value);
        CBrixString text = name(*record);
        names.push_back(text.GetAnsi());
        delete record;
    }
    list.RemoveAll();
    return names;
}

bool Contains(const std::vector<std::string>& names, const std::string& name) {
    for (const std::string& each : names) {
        if (each == name) return true;
    }
    return false;
}

// A part a self-drawn window shows (a task panel item, a list row, a step
// of the diagram) whose text starts with text.
DisplayJourney::NodeMatch Shown(const std::string& text) {
    return [text](const ScreenNode& node) {
        return node.qt == "shown" && node.text.compare(0, text.size(), text) == 0;
    };
}

class AdministratorOnDisplay : public DisplayJourney {
protected:
    void SetUp() override {
        DisplayJourney::SetUp();
        if (HasFatalFailure()) return;
        // The server's own administrator stays the journey's; a second one
        // reads back what reached the server.
        ASSERT_TRUE(server_.Start()) << server_.Failure();
        ASSERT_TRUE(server_.Admin().AddAdministrator(CBrixString(kChecker),
                                                     CBrixString(kCheckerPassword), true));
        server_.Admin().Disconnect();
    }

    std::unique_ptr<CAdminInterface> Checker() {
        auto checker = std::make_unique<CAdminInterface>();
        checker->SetServerHost(CBrixString("127.0.0.1"));
        checker->SetServerPort(server_.Server().AdministratorPort());
        EXPECT_EQ(checker->ConnectAndLogin(CBrixString(kChecker), CBrixString(kCheckerPassword)),
                  kAdminLoginSucceeded);
        return checker;
    }

    // The window manager's close box: the rightmost button of the title bar.
    void ClickCloseBox(const std::string& title) {
        const ScreenWindow window = WaitForWindow(title);
        ASSERT_FALSE(window.title.empty());
        ClickAt(window.frame.Right() - 10, window.frame.y + (window.root.rect.y - window.frame.y) / 2);
    }

    // A dialog that may not be resized is framed without a resize handle.
    void ExpectFixedFrame(const ScreenWindow& dialog) {
        EXPECT_LE(dialog.frame.Bottom() - dialog.root.rect.Bottom(), 2)
            << "\"" << dialog.title << "\" has a handle under its buttons";
    }

    // Fills a dialog's fields (control id, text), presses its button and
    // waits for it to close.
    void FillAndPress(const std::string& title, const std::vector<std::pair<int32_t, std::string>>& fields,
                      const std::string& button) {
        ASSERT_FALSE(WaitForWindow(title).title.empty());
        for (const auto& [id, text] : fields) {
            ASSERT_TRUE(TypeInto(title, "field " + std::to_string(id), ControlId(id), text));
        }
        ASSERT_TRUE(ClickButton(title, button));
        ASSERT_TRUE(WaitForWindowGone(title));
    }

    // Opens a task panel item's panel and waits for its list.
    void OpenTask(const std::string& item, const std::string& panel_class) {
        ASSERT_TRUE(ClickOn(kFrame, "the task \"" + item + "\"", Shown(item)));
        ASSERT_FALSE(WaitForNode(kFrame, panel_class, WindowClass(panel_class)).qt.empty());
    }

    // The panel's Add button, clicked once: the first click in a panel
    // just shown is the one that counts.
    void AddThroughPanel(const std::string& button, const std::string& dialog_title) {
        ASSERT_TRUE(ClickButton(kFrame, button));
        ASSERT_FALSE(WaitForWindow(dialog_title, 10000).title.empty())
            << "one click on Add did not open \"" << dialog_title << "\"";
    }

    bool RowShown(const std::string& text) {
        return WaitUntil("the row \"" + text + "\"", [&](const ScreenState& state) {
            const ScreenWindow* frame = state.Window(kFrame);
            return frame != nullptr && frame->root.Find(Shown(text)) != nullptr;
        });
    }

    ServerSessionFixture server_;
};

TEST_F(AdministratorOnDisplay, ClosedByItsCloseBoxBeforeLoggingInEndsWithStatusZero) {
    ASSERT_TRUE(Launch(KORVANE_ADMINISTRATOR_BINARY));
    Step("close box");
    ClickCloseBox(kFrame);
    EXPECT_EQ(WaitForExit(), 0);
    EXPECT_FALSE(HasSanitizerReport()) << ProgramOutput();
}

TEST_F(AdministratorOnDisplay, FirstDayFromFirstStartToExit) {
    ASSERT_TRUE(Launch(KORVANE_ADMINISTRATOR_BINARY));

    Step("first start");
    const ScreenWindow first = WaitForWindow(kFrame);
    ASSERT_FALSE(first.title.empty());
    // Most of the 1600 x 1000 screen, with the ribbon's commands above the
    // page that says how to begin.
    EXPECT_GE(first.root.rect.w, 1200);
    EXPECT_GE(first.root.rect.h, 800);
    const ScreenNode setup = WaitForNode(kFrame, "Setup Network", Caption("Setup Network"));
    ASSERT_FALSE(setup.qt.empty());
    const ScreenNode page =
        WaitForNode(kFrame, "the not-logged-in page", WindowClass("CMainDisplayNotLoggedInDisplay"));
    EXPECT_GE(page.rect.y, setup.rect.Bottom());
    ExpectCommandsCurrent();

    Step("ribbon tabs");
    ASSERT_TRUE(ClickOn(kFrame, "the tab View", Caption("View")));
    EXPECT_FALSE(WaitForNode(kFrame, "the View tab's commands", Caption("Status Bar")).qt.empty());
    ASSERT_TRUE(ClickOn(kFrame, "the tab Network", Caption("Network")));

    Step("setup network");
    ASSERT_TRUE(ClickButton(kFrame, "Setup Network"));
    ExpectFixedFrame(WaitForWindow("Setup Network"));
    FillAndPress("Setup Network",
                 {{kSetupHost, "127.0.0.1"}, {kSetupPort, std::to_string(server_.Server().AdministratorPort())}},
                 "OK");

    Step("log in");
    ASSERT_TRUE(ClickButton(kFrame, "Log In"));
    FillAndPress(kLogIn, {{kLogInUser, "admin"}, {kLogInPassword, ServerSessionFixture::kAdministratorPassword}},
                 "Log In");
    EXPECT_FALSE(WaitForNode(kFrame, "the task panel", WindowClass("CMainTaskPanel")).qt.empty());
    ExpectCommandsCurrent();

    Step("add a product");
    OpenTask("Manage Products", "CManageProductsPanel");
    AddThroughPanel("Add", "Add Product");
    FillAndPress("Add Product", {{kProductName, "Tracker"}}, "OK");
    EXPECT_TRUE(RowShown("Tracker"));
    ExpectCommandsCurrent();
    {
        CBrixList list;
        ASSERT_TRUE(Checker()->GetProducts(list, true));
        EXPECT_TRUE(Contains(TakeNames<CKorvaneDataProduct>(list, [](auto& p) { return p.Name; }), "Tracker"));
    }

    Step("add an item type");
    OpenTask("Manage Item Types", "CCataloguePanel");
    AddThroughPanel("Add", "Add Item Type");
    FillAndPress("Add Item Type", {{kItemTypeName, "Chore"}}, "OK");
    EXPECT_TRUE(RowShown("Chore"));
    ExpectCommandsCurrent();

    Step("add two users");
    OpenTask("Manage Users", "CManageUsersPanel");
    for (const std::string name : {"ann", "bob"}) {
        AddThroughPanel("Add User", "Add User");
        FillAndPress("Add User",
                     {{kUserName, name}, {kUserFullName, name + " Smith"}, {kUserPassword, "Pass-" + name},
                      {kUserConfirm, "Pass-" + name}},
                     "OK");
        EXPECT_TRUE(RowShown(name));
    }
    ExpectCommandsCurrent();
    {
        CBrixList list;
        ASSERT_TRUE(Checker()->GetUsers(list, true));
        const std::vector<std::string> users =
            TakeNames<CAdminDataUser>(list, [](auto& u) { return u.UserName; });
        EXPECT_TRUE(Contains(users, "ann"));
        EXPECT_TRUE(Contains(users, "bob"));
    }

    Step("add a group with rights");
    OpenTask("Manage Security Groups", "CManageGroupsPanel");
    AddThroughPanel("Add Group", "Add Group");
    FillAndPress("Add Group", {{kGroupName, "Developers"}}, "OK");
    ASSERT_TRUE(RowShown("Developers"));
    ASSERT_TRUE(ClickOn(kFrame, "the row Developers", Shown("Developers")));
    ExpectCommandsCurrent();
    ASSERT_TRUE(ClickButton(kFrame, "Set Policy"));
    const ScreenWindow policy = WaitForWindow("Set Policy for Developers");
    ASSERT_FALSE(policy.title.empty());
    ExpectCommandsCurrent();
    {
        // Nothing selected yet: no level shown as if it were the product's.
        const ScreenNode full = WaitForNode(policy.title, "Full Control", ControlId(kFullControl));
        for (const ScreenNode* level : policy.root.FindAll([](const ScreenNode& n) { return n.qt == "QRadioButton"; })) {
            EXPECT_FALSE(level->checked.value_or(false)) << level->text;
        }
        // The group boxes show their captions.
        EXPECT_NE(policy.root.Find([](const ScreenNode& n) { return n.qt == "QGroupBox" && n.text == "Product Rights"; }),
                  nullptr);
        EXPECT_NE(policy.root.Find([](const ScreenNode& n) { return n.qt == "QGroupBox" && n.text == "User Options"; }),
                  nullptr);
        (void)full;
    }
    ASSERT_TRUE(ClickOn(policy.title, "the row Tracker", Shown("Tracker")));
    ASSERT_TRUE(ClickOn(policy.title, "Full Control", ControlId(kFullControl)));
    ASSERT_TRUE(ClickButton(policy.title, "OK"));
    ASSERT_TRUE(WaitForWindowGone(policy.title));
    {
        std::unique_ptr<CAdminInterface> checker = Checker();
        CBrixList list;
        ASSERT_TRUE(checker->GetGroups(list));
        int64_t group_id = -1;
        for (CBrixListElement* e = list.GetHead(); e != nullptr; e = e->next) {
            auto* group = static_cast<CAdminDataGroup*>(e->value);
            if (group->Name == CBrixString("Developers")) group_id = group->GroupID;
            delete group;
        }
        list.RemoveAll();
        ASSERT_GE(group_id, 0);
        CAdminDataGroup group;
        group.GroupID = group_id;
        group.Name = CBrixString("Developers");
        CKorvaneUserRightsManager rights;
        ASSERT_TRUE(checker->GetGroupPolicy(group, rights));
        CBrixList products;
        ASSERT_TRUE(checker->GetProducts(products, true));
        int64_t tracker = -1;
        for (CBrixListElement* e = products.GetHead(); e != nullptr; e = e->next) {
            auto* product = static_cast<CKorvaneDataProduct*>(e->value);
            if (product->Name == CBrixString("Tracker")) tracker = product->ID;
            delete product;
        }
        products.RemoveAll();
        EXPECT_EQ(rights.GetProductRights(tracker), kRightsFullControl);
    }

    Step("exit");
    ClickCloseBox(kFrame);
    EXPECT_EQ(WaitForExit(), 0);
    EXPECT_FALSE(HasSanitizerReport()) << ProgramOutput();
}

}  // namespace
