// The user, product and step picks against a real server: a fresh database
// whose users, products and access the administrator library sets up, and
// the client's frame logged in as one of the users.

#include <gtest/gtest.h>

#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "admin/shell/admin_interface.h"
#include "admin_protocol/admin_records.h"
#include "admin_protocol/catalogue_records.h"
#include "admin_protocol/user_rights_manager.h"
#include "client/resources/client_list_resource_ids.h"
#include "client/shell/select_catalogue_dialog.h"
#include "client/shell/select_user_dialog.h"
#include "client/testing/client_frame_fixture.h"
#include "foundation/text/owned_records.h"
#include "platform/ui/messages.h"
#include "server/productdb/default_data.h"

namespace {

// Ids the server gives out while Build() runs. -1 means not set, as it does for the dialogs'
// results.
struct PickerData {
    int64_t alpha = -1, beta = -1;
    int64_t dana = -1, erin = -1, finn = -1, gwen = -1;
};

// A user pick whose product access list comes back without some users, as
// from a server that does not list them.
class AccessOmittingDialog : public CSelectUserDialog {
public:
    using CSelectUserDialog::CSelectUserDialog;
    // Lets the real read fill the map first and then takes the omitted users out, so they look
    // like users the server never mentioned. An id that is not in the map is passed over, and the
    // real result is returned.
    bool ReadProductRights(CClientInterface& connection, int64_t product_id,
                           std::map<int64_t, int32_t>* rights) override {
        const bool read = CSelectUserDialog::ReadProductRights(connection, product_id, rights);
        for (int64_t id : omitted) rights->erase(id);
        return read;
    }
    std::vector<int64_t> omitted;
};

class SelectionDialogsTest : public ClientFrameTest {
protected:
    // Alpha: the team has full control, outsiders no access. Beta: the team
    // reads only, outsiders comment only. Dana (logged in), Erin and Gwen
    // are in the team, Finn is an outsider.
    void SetUp() override {
        ClientFrameTest::SetUp();
        // The order matters: the server must run before Build() can add records, and the frame
        // logs in last, so that it meets the finished users, products and access.
        ASSERT_TRUE(StartServer());
        const std::string failed = Build();
        ASSERT_TRUE(failed.empty()) << failed;
        CreateFrameLoggedIn();
        ASSERT_TRUE(frame_->IsLoggedIn());
    }

    // Returns an empty string on success, otherwise a word for the first step that failed. It
    // reports this way because gtest's ASSERT macros cannot be used in a function that returns a
    // value; SetUp() turns the word into a failure.
    std::string Build() {
        CAdminInterface& admin = *admin_;
        // The Add calls return 0 on success, whereas UpdateProduct, SetGroupPolicy and
        // SetUserGroup return true, so the conditions here differ in sense.
        if (admin.AddProduct(CBrixString("Alpha"), CBrixString("first\r\nline"), &s_.alpha) != 0 ||
            admin.AddProduct(CBrixString("Beta"), CBrixString(), &s_.beta) != 0)
            return "products";
        // The steps a user sees are those of the workflows of the products'
        // schemas: Alpha follows the basic workflow.
        int64_t schema = -1;
        if (const std::string failed = AddBasicSchema(admin, &schema); !failed.empty()) return failed;
        // The name and description are passed again along with the schema, since the call takes
        // them all together. The schema could not be given earlier because it is made after the
        // product.
        if (!admin.UpdateProduct(s_.alpha, CBrixString("Alpha"), CBrixString("first\r\nline"), schema))
            return "product schema";
        int64_t outsiders = -1;
        if (admin.AddGroup(CBrixString("outsiders"), CBrixString(), &outsiders) != 0) return "group";
        // Each row is a group, its name, its right on Alpha and its right on Beta. Read with the
        // fixture's description, 0 is full control, 1 read only, 2 comment only and 3 no access,
        // so the outsiders' row 3, 2 means none on Alpha and comments on Beta.
        const std::tuple<int64_t, const char*, int32_t, int32_t> policies[] = {
            {group_id_, "team", 0, 1}, {outsiders, "outsiders", 3, 2}};
        for (const auto& [group, name, alpha, beta] : policies) {
            CAdminDataGroup record;
            record.GroupID = group;
            record.Name = CBrixString(name);
            // A new rights object for each group, so nothing from the team's row is left over in
            // the outsiders' policy.
            CKorvaneUserRightsManager rights;
            rights.SetProductRights(s_.alpha, alpha);
            rights.SetProductRights(s_.beta, beta);
            if (!admin.SetGroupPolicy(record, rights)) return "policy";
        }
        // Dana is the user the client fixture logs in with, so she is not added again.
        s_.dana = user_id_;
        s_.erin = AddUser("erin", kPassword);
        s_.finn = AddUser("finn", kPassword);
        s_.gwen = AddUser("gwen", kPassword);
        // Finn alone is moved to the outsiders. The id is tested first, so a failed AddUser never
        // reaches SetUserGroup with -1.
        if (s_.finn == -1 || !admin.SetUserGroup(s_.finn, outsiders)) return "users";
        return "";
    }

    // Finds the basic workflow by name and builds a schema on it with one item type, "Task". The
    // new schema's id comes back through schema, and the returned string is empty on success, as
    // in Build().
    static std::string AddBasicSchema(CAdminInterface& admin, int64_t* schema) {
        CBrixList workflows;
        int64_t workflow = -1;
        if (admin.GetWorkflowDefinitions(workflows, false)) {
            for (CBrixListElement* e = workflows.GetHead(); e != nullptr; e = e->next) {
                auto* definition = static_cast<CKorvaneDataWorkflowDefinition*>(e->value);
                if (definition->Name == kBasicWorkflowName) workflow = definition->ID;
            }
        }
        // The list holds plain pointers, so its records are deleted here through their own type.
        // The wanted id has been copied out by now, and this runs before the return below, so the
        // records are freed on that path too.
        DeleteOwnedRecords<CKorvaneDataWorkflowDefinition>(workflows);
        if (workflow == -1) return "no basic workflow";
        CKorvaneDataItemType type;
        type.Name = CBrixString("Task");
        int64_t type_id = -1;
        int64_t entry = -1;
        // The calls run left to right and stop at the first failure. The last one needs what the
        // others wrote: the new schema's id and the item type's id.
        if (admin.AddItemType(type, &type_id) != 0 ||
            admin.AddWorkflowSchema(CBrixString("Picker Schema"), CBrixString(), workflow, schema) != 0 ||
            admin.AddItemTypeToSchema(*schema, workflow, type_id, &entry) != 0)
            return "schema";
        return "";
    }

    // Runs the dialog; act drives it once it shows and must end it. The
    // dialog's requests wait for the server inside its opening, so the
    // test looks again until the opening is over.
    template <typename D>
    static int64_t Run(D& dialog, const std::function<void(D&)>& act) {
        // Looks every 10 milliseconds until the dialog is visible, then activates it and hands it
        // to act. It refers to itself and to the locals around it, which stay alive because
        // DoModal() does not return before the dialog has ended.
        std::function<void()> when_shown = [&] {
            if (!dialog.IsWindow() || !dialog.IsWindowVisible()) {
                QTimer::singleShot(10, when_shown);
                return;
            }
            EXPECT_TRUE(WaitForActive(&dialog));
            act(dialog);
        };
        // Queued before DoModal(), which blocks: the timer fires inside the dialog's own event
        // loop. If act left the dialog open, this call would not come back.
        QTimer::singleShot(0, when_shown);
        return dialog.DoModal();
    }

    // Reads the first column of the rows on display, from top to bottom. Rows hidden by a filter
    // are not included.
    static std::vector<std::string> Listed(CColumnViewControl& list) {
        std::vector<std::string> names;
        for (int32_t row = 0; row < list.GetDisplayCount(); ++row) {
            CBrixString name = list.GetEntryAt(row)->GetColumnText(0);
            names.push_back(name.GetAnsi());
        }
        return names;
    }

    static void ClickRow(CColumnViewControl& list, int32_t row) {
        ProcessEvents(20);  // the rows are laid out when painted
        // Read after the events have run, as the row has no proper place before. The click lands
        // 30 pixels in from the left and halfway down: a row from 40 to 60 is hit at 50.
        const ui::Rect rect = list.GetEntryAt(row)->GetRowRect();
        Click(&list, ui::Point{rect.left + 30, rect.top + rect.Height() / 2});
    }

    // Gives -1 for a name that is not displayed. With dana, erin, finn and gwen listed, "gwen" is
    // row 3.
    static int32_t RowOf(CColumnViewControl& list, const std::string& name) {
        const std::vector<std::string> names = Listed(list);
        const auto at = std::find(names.begin(), names.end(), name);
        return at == names.end() ? -1 : static_cast<int32_t>(at - names.begin());
    }

    PickerData s_;
};

TEST_F(SelectionDialogsTest, AUserPickForAProductHidesUsersWithoutAccessButNotUnlistedOnes) {
    AccessOmittingDialog dialog(frame_.get());
    dialog.SetFrame(frame_.get());
    dialog.SetProductId(s_.alpha);
    // Gwen does have access to Alpha through the team. Taking her out of the answer separates a
    // user the server did not list from Finn, who is listed with no access.
    dialog.omitted = {s_.gwen};
    std::vector<std::string> listed;
    // The base type is named so that the callback takes a CSelectUserDialog, while the object that
    // runs is still the omitting one. Names are collected before OnCancel(), while the dialog is
    // open.
    Run<CSelectUserDialog>(dialog, [&](CSelectUserDialog& d) {
        listed = Listed(d.GetDisplay());
        d.OnCancel();
    });
    EXPECT_EQ(listed, (std::vector<std::string>{"dana", "erin", "gwen"}))
        << "Finn has no access to Alpha; Gwen is missing from the access list";
}

TEST_F(SelectionDialogsTest, TheLoggedInUserIsLeftOutWhenTheCallerAsks) {
    CSelectUserDialog dialog(frame_.get());
    dialog.SetFrame(frame_.get());
    dialog.SetIncludeCurrentUser(false);
    // A choice made before the dialog opens has to arrive as the selected row, which the callback
    // checks before pressing OK.
    dialog.SetSelectedUserId(s_.erin);
    std::vector<std::string> listed;
    const int64_t result = Run<CSelectUserDialog>(dialog, [&](CSelectUserDialog& d) {
        listed = Listed(d.GetDisplay());
        EXPECT_EQ(SelectedObjectIds(d.GetDisplay()), std::vector<int64_t>{s_.erin});
        d.OnCommand(ui::IDOK, ui::BN_CLICKED);
    });
    EXPECT_EQ(listed, (std::vector<std::string>{"erin", "finn", "gwen"}));
    EXPECT_EQ(result, ui::IDOK);
    EXPECT_EQ(dialog.GetSelectedUserId(), s_.erin);
}

// A chosen user below the first screenful is selected, has the keyboard
// and is scrolled into view only as far as it needs, with no empty rows
// after the last user.
TEST_F(SelectionDialogsTest, AChosenUserFarDownIsSelectedAndScrolledOnlyIntoView) {
    int64_t chosen = -1;
    for (int i = 1; i <= 40; ++i) {
        char name[8];
        // Two digits keep text order and number order the same. Without the zero, "u4" would sort
        // after "u39".
        std::snprintf(name, sizeof name, "u%02d", i);
        const int64_t id = AddUser(name, kPassword);
        ASSERT_NE(id, -1);
        if (i == 30) chosen = id;
    }
    CSelectUserDialog dialog(frame_.get());
    dialog.SetFrame(frame_.get());
    dialog.SetSelectedUserId(chosen);
    Run<CSelectUserDialog>(dialog, [&](CSelectUserDialog& d) {
        CColumnViewControl& list = d.GetDisplay();
        EXPECT_EQ(SelectedObjectIds(list), std::vector<int64_t>{chosen});
        // The four users of SetUp() and u01 to u29 stand before it, which makes 33 rows above and
        // puts u30 at row 33.
        const int32_t row = RowOf(list, "u30");
        EXPECT_EQ(list.GetCaretRow(), row);
        // Saved before the ScrollIntoView() calls below, which may move the list and so change the
        // answer.
        const int32_t top = list.GetTopRow();
        ASSERT_GT(top, 0) << "the test needs the chosen user below the first screenful";
        // Wholly in view, scrolled up from the bottom rather than to the top.
        EXPECT_FALSE(list.ScrollIntoView(row));
        EXPECT_LT(top, row);
        // No empty rows after the last user: showing the last one at the
        // bottom scrolls no less far.
        list.ScrollIntoView(list.GetDisplayCount() - 1);
        // With the last user shown at the bottom, the list is as far down as it needs to go. An
        // opening position beyond that would have left empty rows.
        EXPECT_LE(top, list.GetTopRow());
        d.OnCommand(ui::IDCANCEL, ui::BN_CLICKED);
    });
}

TEST_F(SelectionDialogsTest, CheckedUsersHiddenByTheNameFilterStayInTheResult) {
    CSelectUserDialog dialog(frame_.get());
    dialog.SetFrame(frame_.get());
    dialog.SetMultipleSelection(true);
    std::vector<int64_t> ids = {s_.erin};
    // The vector serves both ways: its ids are checked when the dialog opens, and OK writes the
    // result back into it. It must outlive the dialog's run.
    dialog.SetUserIdList(&ids);
    const int64_t result = Run<CSelectUserDialog>(dialog, [&](CSelectUserDialog& d) {
        CSelectUserDisplay& list = d.GetDisplay();
        // Checked before the filter is set, so Gwen is a choice the filter then hides. Erin,
        // checked from the start, is hidden as well.
        ClickRow(list, RowOf(list, "gwen"));
        d.SetDlgItemText(kSelectUserNameFilter, "FIN");
        // The change notice is given by hand after the text is set. The filter ignores case: "FIN"
        // leaves "finn", now row 0.
        d.OnCommand(kSelectUserNameFilter, ui::EN_CHANGE);
        EXPECT_EQ(Listed(list), std::vector<std::string>{"finn"});
        ClickRow(list, 0);
        d.OnCommand(ui::IDOK, ui::BN_CLICKED);
    });
    EXPECT_EQ(result, ui::IDOK);
    // Compared as sets, because the order of the returned ids is not part of the check.
    EXPECT_EQ(std::set<int64_t>(ids.begin(), ids.end()),
              (std::set<int64_t>{s_.erin, s_.finn, s_.gwen}));
}

TEST_F(SelectionDialogsTest, TheCloseBoxIsCancelAndLeavesTheCallersChoiceAlone) {
    CSelectUserDialog users(frame_.get());
    users.SetFrame(frame_.get());
    users.SetMultipleSelection(true);
    std::vector<int64_t> ids = {s_.erin};
    users.SetUserIdList(&ids);
    EXPECT_EQ(Run<CSelectUserDialog>(users,
                                     [&](CSelectUserDialog& d) {
                                         CSelectUserDisplay& list = d.GetDisplay();
                                         ClickRow(list, RowOf(list, "finn"));
                                         // Finn is checked by now, so a close box that acted like
                                         // OK would have added him to ids.
                                         d.OnClose();
                                     }),
              ui::IDCANCEL);
    EXPECT_EQ(ids, std::vector<int64_t>{s_.erin});

    CSelectProductDialog products(frame_.get());
    products.SetFrame(frame_.get());
    products.SetCheckBoxes(true);
    EXPECT_EQ(Run<CSelectCatalogueDialog>(products,
                                          [&](CSelectCatalogueDialog& d) {
                                              ClickRow(d.GetDisplay(), 0);
                                              d.OnClose();
                                          }),
              ui::IDCANCEL);
    // The product picker hands its result out by getters and not through a vector of the caller's,
    // so after a cancel they must show nothing chosen: an empty set and -1.
    EXPECT_TRUE(products.GetResultSet().empty());
    EXPECT_EQ(products.GetChosenId(), -1);
}

TEST_F(SelectionDialogsTest, AProductPickWithCheckBoxesReturnsEveryCheckedProduct) {
    CSelectProductDialog dialog(frame_.get());
    dialog.SetFrame(frame_.get());
    dialog.SetCheckBoxes(true);
    const int64_t result = Run<CSelectCatalogueDialog>(dialog, [&](CSelectCatalogueDialog& d) {
        CSelectCatalogueDisplay& list = d.GetDisplay();
        EXPECT_EQ(Listed(list), (std::vector<std::string>{"Alpha", "Beta"}));
        // The description was stored as "first\r\nline". The line break shows as one space, which
        // keeps the row to a single line.
        EXPECT_TRUE(list.GetEntryAt(0)->GetColumnText(1) == "first line");
        // OK cannot be pressed while nothing is checked, and becomes available once rows are.
        EXPECT_FALSE(d.GetButton(ui::IDOK)->IsWindowEnabled());
        ClickRow(list, 0);
        ClickRow(list, 1);
        EXPECT_TRUE(d.GetButton(ui::IDOK)->IsWindowEnabled());
        d.OnCommand(ui::IDOK, ui::BN_CLICKED);
    });
    EXPECT_EQ(result, ui::IDOK);
    EXPECT_EQ(dialog.GetResultSet(), (std::set<int64_t>{s_.alpha, s_.beta}));
    int visited = 0;
    // The callback's result says whether to go on. Since visited is raised before it is compared,
    // the result is true at each call, and the walk covers both products. The display can still be
    // read after the dialog has ended.
    EXPECT_TRUE(dialog.GetDisplay().ForEachSelectedProduct([&](int64_t) { return ++visited > 0; }));
    EXPECT_EQ(visited, 2);
}

TEST_F(SelectionDialogsTest, ASingleStepPickGivesTheIdAndNameOfTheStep) {
    CSelectStepDialog dialog(frame_.get());
    dialog.SetFrame(frame_.get());
    std::string picked;
    const int64_t result = Run<CSelectCatalogueDialog>(dialog, [&](CSelectCatalogueDialog& d) {
        CSelectCatalogueDisplay& list = d.GetDisplay();
        // Needs the schema Build() gave to Alpha, whose workflow supplies the steps. With no rows
        // there would be nothing to read or click below.
        ASSERT_GT(list.GetDisplayCount(), 0);
        // Noted from the list before the click, to compare with the name the dialog reports after
        // it has closed.
        picked = Listed(list)[0];
        ClickRow(list, 0);
        d.OnCommand(ui::IDOK, ui::BN_CLICKED);
    });
    EXPECT_EQ(result, ui::IDOK);
    ASSERT_NE(dialog.GetChosenId(), -1);
    CBrixString name = dialog.GetChosenName();
    EXPECT_EQ(std::string(name.GetAnsi()), picked);
}

TEST_F(SelectionDialogsTest, ButtonsStandTwelvePixelsFromTheEdgesAndThePositionReturns) {
    ui::Rect closed_at;
    {
        CSelectProductDialog dialog(frame_.get());
        dialog.SetFrame(frame_.get());
        dialog.SetAllowClear(true);
        Run<CSelectCatalogueDialog>(dialog, [&](CSelectCatalogueDialog& d) {
            // Resized away from its first size, so the checks below show that the buttons follow
            // the edges and do not just stand where the template put them.
            d.MoveWindow(ui::Rect{120, 90, 720, 560});
            ProcessEvents(20);
            const ui::Rect client = d.GetClientRect();
            // Button places are given in screen coordinates and are converted, so they can be
            // compared with the client area's edges.
            auto place = [&](int32_t id) {
                ui::Rect rect = d.GetButton(id)->GetWindowRect();
                d.ScreenToClient(rect);
                return rect;
            };
            const ui::Rect help = place(ui::ID_HELP);
            const ui::Rect cancel = place(ui::IDCANCEL);
            const ui::Rect clear = place(kSelectProductClear);
            const ui::Rect ok = place(ui::IDOK);
            // The row is built from the right: Help, Cancel, Clear, OK, each 12 pixels from the
            // next. In a client area 600 wide Help ends at 588, and if Help were 75 wide, Cancel
            // would end at 588 - 75 - 12 = 501.
            EXPECT_EQ(help.right, client.right - 12);
            EXPECT_EQ(help.bottom, client.bottom - 12);
            EXPECT_EQ(cancel.right, help.left - 12);
            EXPECT_EQ(clear.right, cancel.left - 12);
            EXPECT_EQ(ok.right, clear.left - 12);
            EXPECT_EQ(ok.bottom, help.bottom);
            ui::Rect list = d.GetDisplay().GetWindowRect();
            d.ScreenToClient(list);
            EXPECT_LE(list.bottom, help.top - 12);
            EXPECT_TRUE(d.GetButton(kSelectProductClear)->IsWindowVisible());
            // Taken just before the dialog ends, as its window is gone once Run() returns.
            closed_at = d.GetWindowRect();
            d.OnCommand(ui::IDOK, ui::BN_CLICKED);
        });
    }
    int32_t left, top, width, height;
    // 66 is the option the product picker keeps its place under, and 33, read further down, is the
    // user picker's. The last two values are a width and a height, not a right and bottom edge.
    ASSERT_TRUE(frame_->GetClientOptions()->GetWindowPosition(66, &left, &top, &width, &height));
    EXPECT_EQ(left, closed_at.left);
    EXPECT_EQ(width, closed_at.Width());

    CSelectProductDialog again(frame_.get());
    again.SetFrame(frame_.get());
    // A second picker has to open where the first one closed. It was not told to allow clearing,
    // so its Clear button stays hidden.
    Run<CSelectCatalogueDialog>(again, [&](CSelectCatalogueDialog& d) {
        const ui::Rect place = d.GetWindowRect();
        EXPECT_EQ(place.left, closed_at.left);
        EXPECT_EQ(place.top, closed_at.top);
        EXPECT_EQ(place.Width(), closed_at.Width());
        EXPECT_FALSE(d.GetButton(kSelectProductClear)->IsWindowVisible())
            << "no Clear without the allow-clear flag";
        d.OnCancel();
    });

    CSelectUserDialog users(frame_.get());
    users.SetFrame(frame_.get());
    // The dialog is cancelled and its position is stored all the same.
    Run<CSelectUserDialog>(users, [](CSelectUserDialog& d) { d.OnCancel(); });
    EXPECT_TRUE(frame_->GetClientOptions()->GetWindowPosition(33, &left, &top, &width, &height));
}

// A picker opens as wide as its columns need, the last column whole: the
// templates alone left it cut at the right edge.
TEST_F(SelectionDialogsTest, PickersOpenWithTheirLastColumnWhole) {
    CSelectUserDialog users(frame_.get());
    users.SetFrame(frame_.get());
    CSelectProductDialog products(frame_.get());
    products.SetFrame(frame_.get());
    // Takes the common list type, so one check serves both the user and the product picker.
    const auto whole = [](CColumnViewControl& list) {
        const int32_t last = list.GetLastColumnIndex();
        // The column has to fit the wider of its contents and its title: with contents of 80 and a
        // title of 95 it needs 95.
        const int32_t needed = std::max(list.GetColumnContentWidth(last), list.GetColumnTitleWidth(last));
        EXPECT_GE(list.GetColumnWidth(last), needed);
        // Width alone is not enough, since a wide column could still run past the edge. Its right
        // side must also lie within the area the rows are drawn in.
        EXPECT_LE(list.GetColumn(last)->GetRect().right, list.GetRowsRect(false).right);
    };
    Run<CSelectUserDialog>(users, [&](CSelectUserDialog& d) {
        whole(d.GetDisplay());
        d.OnCancel();
    });
    Run<CSelectCatalogueDialog>(products, [&](CSelectCatalogueDialog& d) {
        whole(d.GetDisplay());
        d.OnCancel();
    });
}

}  // namespace
