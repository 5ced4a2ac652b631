// The product definition editor in the product definitions panel, against
// the seeded server: A-1 includes B-2, which includes C-3 (made with 169).

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <string>
#include <vector>

#include "desktop/pdf/testing/pdf_readers.h"
#include "client/planning/release_panel.h"
#include "client/planning/release_pickers.h"
#include "client/planning/tests/definition_fixture.h"
#include "client/resources/main_frame_resource_ids.h"
#include "client/resources/planning_resource_ids.h"
#include "client/shell/main_display.h"
#include "foundation/files/program_folders.h"
#include "foundation/time/date_text.h"
#include "platform/ui/messages.h"
#include "platform/ui/services.h"
#include "client_protocol/client_transactions.h"
#include "testing/scripted_body.h"
#include "testing/scripted_server.h"

namespace {

// Drives the product definition editor through its panel, commands, clicks and keys, then compares
// three views of the outcome: the tree on the server, the diagram on the edit surface and the
// messages collected by the frame. SetUp seeds the releases and their links first, and a test adds
// any further links before it opens the panel, so that the diagram is loaded from finished data. A
// test then shows a release, selects a component where the command needs one, and runs the command
// with the picker or the message box answered. One test swaps the seeded server for a scripted one
// to produce failing results, and a derived fixture publishes the diagram to PDF and reads the
// file back.
class DefinitionEditor : public DefinitionTest {
protected:
    void SetUp() override {
        DefinitionTest::SetUp();
        RegisterDefinitionsPanel();
        // A to D carry the small tree and its alternatives. L1 to L9 have no release here; they
        // let the deep tree test put a different product on each level.
        std::vector<std::string> names{"A", "B", "C", "D"};
        for (int level = 1; level <= 9; ++level) {
            names.push_back("L" + std::to_string(level));
        }
        StartWithProducts(names);
        a1_ = Release("A", "1");
        b2_ = Release("B", "2");
        c3_ = Release("C", "3");
        b3_ = Release("B", "3");
        d1_ = Release("D", "1");
        // A second release of the shown product, which the picker must leave out when a component
        // is added to A 1.
        Release("A", "2");
        // The links run from holder to component, giving A 1 > B 2 > C 3. B 3, D 1 and A 2 stay
        // outside the tree as candidates for the picker.
        Include(a1_, b2_);
        Include(b2_, c3_);
    }

    // The panel open with the release chosen in its list; its editor.
    CProductDefinitionEditor& ShowInPanel(int64_t release, bool show_inactive = false) {
        CManageProductDefinitionPanel& panel = OpenPanel();
        CManageProductDefinitionControl& control = panel.GetControl();
        if (show_inactive) {
            // The toggle comes before the selection because an inactive release has no row to
            // select while inactive ones are hidden.
            control.OnToggleShowInactive();
        }
        // EXPECT is used here because the ASSERT macros return without a value and so do not
        // compile in a function that returns a reference.
        EXPECT_TRUE(control.GetDisplay().SelectRelease(release));
        control.OnReleaseSelectionChanged();
        ProcessEvents();
        EXPECT_EQ(panel.GetEditor().GetShownReleaseId(), release);
        return panel.GetEditor();
    }

    // Selects a component as a user would, by clicking the middle of its box. The release must be
    // in the shown diagram, since the result of Find is used without a check. The assertions at
    // the end prove that the click hit the intended box before a command acts on the selection.
    void ClickNode(CProductDefinitionEditor& editor, int64_t release) {
        CProductDefinitionEditControl& surface = editor.GetSurface();
        const ui::Rect r = Find(surface.GetRoot(), release)->GetBoxRect();
        Click(&surface, ui::Point{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
        ProcessEvents();
        ASSERT_NE(surface.GetSelected(), nullptr);
        ASSERT_EQ(surface.GetSelected()->GetReleaseId(), release);
    }

    // "product version" of every release the picker offers.
    static std::vector<std::string> Offered(CSelectProductReleaseDialog& dialog) {
        std::vector<std::string> offered;
        const auto products = Column(dialog.GetDisplay(), 0);
        const auto versions = Column(dialog.GetDisplay(), 1);
        for (size_t i = 0; i < products.size(); ++i) {
            offered.push_back(products[i] + " " + versions[i]);
        }
        std::sort(offered.begin(), offered.end());
        return offered;
    }

    // Runs the command of the editor with the picker answered by pick.
    void Pick(CProductDefinitionEditor& editor, int32_t command,
              const std::function<void(CSelectProductReleaseDialog&)>& pick) {
        WhileOpen<CSelectProductReleaseDialog>([&] { editor.OnCommand(command, 0); }, pick);
    }

    // -1 marks a release not yet created; SetUp fills in the real ids before a test body runs.
    int64_t a1_ = -1, b2_ = -1, c3_ = -1, b3_ = -1, d1_ = -1;
};

TEST_F(DefinitionEditor, AddOffersReleasesOfOtherProductsAndSelectsTheNewComponent) {
    CProductDefinitionEditor& editor = ShowInPanel(a1_);
    Pick(editor, kCommandAddDefinition, [&](CSelectProductReleaseDialog& dialog) {
        // Of the six seeded releases, A 1 and A 2 belong to the shown product, and B 2, B 3 and C
        // 3 belong to products that already have a release in the tree. That leaves D 1.
        EXPECT_EQ(Offered(dialog), (std::vector<std::string>{"D 1"}));
        dialog.GetDisplay().SelectRelease(d1_);
        dialog.OnCommand(ui::IDOK, ui::BN_CLICKED);
    });
    const auto tree = ServerTree(a1_);
    // A pair in the server's tree is holder first, then component, so this looks for D 1 directly
    // under A 1.
    EXPECT_NE(std::find(tree.begin(), tree.end(), std::make_pair(a1_, d1_)), tree.end());
    const CProductDefinitionEditProductRelease* selected = editor.GetSurface().GetSelected();
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(selected->GetReleaseId(), d1_);
    EXPECT_TRUE(frame_->messages.empty());
}

TEST_F(DefinitionEditor, EditOffersTheComponentsOtherReleasesAndReplacesOnlyOnAChange) {
    CProductDefinitionEditor& editor = ShowInPanel(a1_);
    ClickNode(editor, b2_);
    // Kept for the end of the test, where the same id shows that Edit changed the existing
    // definition and did not delete it and add another.
    const int64_t definition = editor.GetSurface().GetSelected()->GetDefinitionId();
    // Choosing the release the component already has sends nothing.
    Pick(editor, kCommandEditDefinition, [&](CSelectProductReleaseDialog& dialog) {
        // Compared with Add, the releases of the component's own product are offered as well: B 2,
        // which it has now, and B 3.
        EXPECT_EQ(Offered(dialog), (std::vector<std::string>{"B 2", "B 3", "D 1"}));
        // The picker opens on the current release, so pressing OK straight away is the case of no
        // change.
        EXPECT_EQ(dialog.GetDisplay().GetSelectedReleaseId(), b2_);
        dialog.OnCommand(ui::IDOK, ui::BN_CLICKED);
    });
    // The root is listed with -1 as its holder. The three pairs are the seeded tree, unchanged.
    EXPECT_EQ(ServerTree(a1_), (std::vector<std::pair<int64_t, int64_t>>{
                                   {-1, a1_}, {a1_, b2_}, {b2_, c3_}}));

    // A double click on the component runs Edit too.
    const ui::Rect box = editor.GetSurface().GetSelected()->GetBoxRect();
    WhileOpen<CSelectProductReleaseDialog>(
        [&] {
            DoubleClick(&editor.GetSurface(),
                        ui::Point{(box.left + box.right) / 2, (box.top + box.bottom) / 2});
        },
        [&](CSelectProductReleaseDialog& dialog) {
            dialog.GetDisplay().SelectRelease(b3_);
            dialog.OnCommand(ui::IDOK, ui::BN_CLICKED);
        });
    // C 3 leaves the tree along with B 2, because it hangs below B 2 and not directly below A 1. B
    // 3 holds nothing, so two pairs remain.
    EXPECT_EQ(ServerTree(a1_), (std::vector<std::pair<int64_t, int64_t>>{{-1, a1_}, {a1_, b3_}}));
    const CProductDefinitionEditProductRelease* selected = editor.GetSurface().GetSelected();
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(selected->GetReleaseId(), b3_);
    EXPECT_EQ(selected->GetDefinitionId(), definition);
    EXPECT_TRUE(frame_->messages.empty());
}

TEST_F(DefinitionEditor, DeleteAsksWithYesAsDefaultAndRemovesTheBranch) {
    CProductDefinitionEditor& editor = ShowInPanel(a1_);
    ClickNode(editor, b2_);
    // The answer is queued before the command, because the question is asked and answered inside
    // OnCommand.
    frame_->answers.push_back(ui::IDNO);
    editor.OnCommand(kCommandDeleteDefinition, 0);
    ASSERT_EQ(frame_->messages.size(), 1u);
    EXPECT_EQ(frame_->messages[0].text,
              "Are you sure you want to delete the product definition 'B 2'?");
    // Without MB_DEFBUTTON2 the first button of a Yes/No box, Yes, is the default. Deleting a
    // release in the panel's list uses No instead.
    EXPECT_EQ(frame_->messages[0].style & ui::MB_DEFBUTTON2, 0u);
    EXPECT_NE(frame_->messages[0].style & ui::MB_YESNO, 0u);
    // After No, the three pairs A 1, B 2 and C 3 are all still there.
    EXPECT_EQ(ServerTree(a1_).size(), 3u);

    frame_->answers.push_back(ui::IDYES);
    // The second attempt goes through the Delete key on the surface, which must lead to the same
    // question and the same removal as the command.
    Key(Qt::Key_Delete, Qt::NoModifier, &editor.GetSurface());
    ProcessEvents();
    // The count includes the question answered with No, so the key added exactly one message and
    // no error followed it.
    EXPECT_EQ(frame_->messages.size(), 2u);
    // Removing the link from A 1 to B 2 takes C 3 out of this tree too, and just the root is left.
    EXPECT_EQ(ServerTree(a1_), (std::vector<std::pair<int64_t, int64_t>>{{-1, a1_}}));
    EXPECT_TRUE(editor.GetSurface().GetRoot()->GetChildren().empty());
    // The selected box is gone, so the selection must be empty and not point at the removed
    // component.
    EXPECT_EQ(editor.GetSurface().GetSelected(), nullptr);
}

TEST_F(DefinitionEditor, AnInactiveReleaseCanOnlyBePublished) {
    // Done on the server before the panel opens, so that the panel loads the release as inactive.
    ASSERT_TRUE(client_->SetProductReleaseActive(a1_, false));
    CProductDefinitionEditor& editor = ShowInPanel(a1_, true);
    // With a component selected, Edit and Delete have something to act on. Their being disabled
    // below therefore comes from the inactive release and not from an empty selection.
    ClickNode(editor, b2_);
    ui::ToolBar* bar = editor.GetToolBar();
    ASSERT_NE(bar, nullptr);
    // Brings the buttons up to date with the current release and selection before their state is
    // read.
    bar->UpdateCommands();
    EXPECT_FALSE(bar->IsButtonEnabled(kCommandAddDefinition));
    EXPECT_FALSE(bar->IsButtonEnabled(kCommandEditDefinition));
    EXPECT_FALSE(bar->IsButtonEnabled(kCommandDeleteDefinition));
    EXPECT_TRUE(bar->IsButtonEnabled(kCommandPublishDefinition));
}

// A release that holds the shown one already, chosen to be added or to
// replace a component, is refused by the server (status 5); the user is told
// why in words, and neither the server's tree nor the diagram changes.
TEST_F(DefinitionEditor, AChosenReleaseThatHoldsTheShownOneIsRefusedAsALoop) {
    // Both candidates now hold A 1. Putting D 1 under A 1 would close the loop A 1 > D 1 > A 1,
    // and B 3 in place of B 2 would do the same.
    Include(d1_, a1_);
    Include(b3_, a1_);
    CProductDefinitionEditor& editor = ShowInPanel(a1_);
    ClickNode(editor, b2_);
    // The new links lead into A 1 from above, so they do not appear in the tree that is read
    // downwards from it.
    const std::vector<std::pair<int64_t, int64_t>> tree{{-1, a1_}, {a1_, b2_}, {b2_, c3_}};
    const struct {
        int32_t command;
        int64_t chosen;
        const char* message;
    } cases[] = {
        {kCommandAddDefinition, d1_,
         "The product release 'D 1' holds 'A 1' already: a release cannot hold itself."},
        {kCommandEditDefinition, b3_,
         "The product release 'B 3' holds 'A 1' already: a release cannot hold itself."},
    };
    for (const auto& c : cases) {
        // The frame keeps adding to its messages, so they are emptied to make the count of one
        // below belong to this case.
        frame_->messages.clear();
        Pick(editor, c.command, [&](CSelectProductReleaseDialog& dialog) {
            ASSERT_TRUE(dialog.GetDisplay().SelectRelease(c.chosen));
            dialog.OnCommand(ui::IDOK, ui::BN_CLICKED);
        });
        ASSERT_EQ(frame_->messages.size(), 1u) << c.message;
        EXPECT_EQ(frame_->messages[0].text, c.message);
        // Compared as a whole value: an error icon with no further flags, and so a plain OK box.
        EXPECT_EQ(frame_->messages[0].style, static_cast<uint32_t>(ui::MB_ICONERROR));
        EXPECT_EQ(ServerTree(a1_), tree) << c.message;
        // Edit was refused, so B 2 must still be the selected component, and the root must still
        // have that one child.
        EXPECT_EQ(editor.GetSurface().GetSelected()->GetReleaseId(), b2_);
        EXPECT_EQ(editor.GetSurface().GetRoot()->GetChildren().size(), 1u);
    }
}

// The frame's connection moved to a scripted server once the diagram is up:
// each result of 169, 171 and 173 other than success shows its message and
// leaves the diagram as it was.
TEST_F(DefinitionEditor, EveryFailedResultShowsItsMessage) {
    // The diagram is loaded and the component selected while the seeded server still answers; the
    // scripted one has replies just for what this test sets up.
    CProductDefinitionEditor& editor = ShowInPanel(a1_);
    ClickNode(editor, b2_);
    ScriptedServer scripted;
    ASSERT_TRUE(scripted.Start());
    // Logging in again needs a reply of its own: status 0, then the user's id and name. Without it
    // the LogIn below would not return 0 and the cases could not start.
    scripted.SetReply(COMM_TRANSACTION_27_CLIENT_LOGIN,
                      {COMM_TRANSACTION_29_CLIENT_LOGIN_RESULT,
                       ScriptedBody().I32(0).I64(user_.id).Texts({"dana"})});
    CClientServerInterface& connection = frame_->GetConnection();
    // The old connection is closed before the host and port change, so the next login goes to the
    // scripted server.
    connection.Disconnect();
    connection.SetServerHost(CBrixString("127.0.0.1"));
    connection.SetServerPort(scripted.GetPort());
    ASSERT_EQ(connection.LogIn(CBrixString("dana"), CBrixString("pw")), 0);

    // The transport's "unsupported" answer: the request got no reply of its
    // kind.
    const ScriptedReply no_reply{6, {}};
    // Each reply's type is the request's number plus one, as in 169 and 170, except for the
    // unsupported answer. The reply to 169 carries a 64-bit value after the status, while those to
    // 171 and 173 carry the status alone. Messages for Add and Edit name the product of the shown
    // release, 'A'; those for Delete name the component's product, 'B'. Status 3 means a duplicate
    // for Add and Edit but gives the general error for Delete.
    const struct {
        int32_t command;
        int32_t request;
        ScriptedReply reply;
        const char* message;
    } cases[] = {
        {kCommandAddDefinition, 169, {170, ScriptedBody().I32(1).I64(-1)},
         "You do not have sufficient rights to add a product release to 'A'."},
        {kCommandAddDefinition, 169, {170, ScriptedBody().I32(3).I64(-1)},
         "The product release 'D 1' already exists for 'A'."},
        {kCommandAddDefinition, 169, {170, ScriptedBody().I32(2).I64(-1)},
         "An error occurred adding the product release to 'A'."},
        {kCommandAddDefinition, 169, no_reply,
         "An error occurred adding the product release to 'A'."},
        {kCommandEditDefinition, 171, {172, ScriptedBody().I32(1)},
         "You do not have sufficient rights to update the product release for 'A'."},
        {kCommandEditDefinition, 171, {172, ScriptedBody().I32(3)},
         "The product release 'B 3' already exists for 'A'."},
        {kCommandEditDefinition, 171, {172, ScriptedBody().I32(2)},
         "An error occurred updating the product release for 'A'."},
        {kCommandDeleteDefinition, 173, {174, ScriptedBody().I32(1)},
         "You do not have sufficient rights to delete the product release for 'B'."},
        {kCommandDeleteDefinition, 173, {174, ScriptedBody().I32(3)},
         "An error occurred deleting the product release for 'B'."},
        {kCommandDeleteDefinition, 173, no_reply,
         "An error occurred deleting the product release for 'B'."},
    };
    for (const auto& c : cases) {
        frame_->messages.clear();
        // Forgetting earlier requests makes the checks on what was sent, and on the rights being
        // read again, apply to this case alone.
        scripted.ClearRequests();
        scripted.SetReply(c.request, c.reply);
        if (c.command == kCommandDeleteDefinition) {
            // Delete asks for confirmation and has no picker, so it needs a queued Yes where the
            // other two commands need a choice in the dialog.
            frame_->answers.push_back(ui::IDYES);
            editor.OnCommand(c.command, 0);
        } else {
            Pick(editor, c.command, [&](CSelectProductReleaseDialog& dialog) {
                // D 1 is new to the tree and B 3 differs from the present B 2, so neither choice
                // is dropped as unchanged before a request is sent.
                dialog.GetDisplay().SelectRelease(c.command == kCommandAddDefinition ? d1_ : b3_);
                dialog.OnCommand(ui::IDOK, ui::BN_CLICKED);
            });
        }
        ASSERT_FALSE(frame_->messages.empty()) << c.message;
        // The last message is the one to compare, because for Delete the confirmation question
        // comes before the error.
        EXPECT_EQ(frame_->messages.back().text, c.message);
        EXPECT_EQ(frame_->messages.back().style, static_cast<uint32_t>(ui::MB_ICONERROR));
        ScriptedRequest sent;
        // Shows that the request reached the server, so the message is a response to its reply and
        // not a refusal made on the client.
        EXPECT_TRUE(scripted.LastRequest(c.request, &sent)) << c.message;
        // The diagram is untouched.
        EXPECT_EQ(editor.GetSurface().GetSelected()->GetReleaseId(), b2_);
        EXPECT_EQ(editor.GetSurface().GetRoot()->GetChildren().size(), 1u);
        // A refusal for want of rights, and that alone, has the user's
        // rights read again.
        ProcessEvents();
        const std::vector<int32_t> types = scripted.RequestTypes();
        const bool reread =
            std::find(types.begin(), types.end(), COMM_TRANSACTION_132_GET_PRODUCTS) != types.end();
        // Checks both directions at once: a message about rights must be followed by request 132,
        // and any other message must not be.
        EXPECT_EQ(reread, std::string(c.message).find("sufficient rights") != std::string::npos)
            << c.message;
    }
}

// Adds publishing to the editor fixture. The chooser gets its file name from a queue, and the PDF
// lands in a temporary folder that QTemporaryDir removes along with the fixture, so each test
// starts with an empty one.
class DefinitionPublish : public DefinitionEditor {
protected:
    std::string Publish(CProductDefinitionEditor& editor) {
        const std::string path = QDir(folder_.path()).filePath("definition.pdf").toStdString();
        // The name must be queued before publishing starts, since the chooser takes it during
        // OnPublishToPdf.
        Scripted().QueueSaveFile(QString::fromStdString(path));
        EXPECT_TRUE(editor.OnPublishToPdf());
        return path;
    }
    // Lists the picture files in the user's data folder whose names begin with tempImage. An empty
    // list after publishing shows that the intermediate picture was deleted.
    static QStringList TempImages() {
        return QDir(ui::ToQString(GetUserAppDataFolder())).entryList({"tempImage*"});
    }
    QTemporaryDir folder_;
};

TEST_F(DefinitionPublish, WritesOneA4PageWithTitlesDateAndTheDiagram) {
    CProductDefinitionEditor& editor = ShowInPanel(a1_);
    const std::string pdf = Publish(editor);
    const pdf_readers::Info info = pdf_readers::ReadInfo(pdf);
    EXPECT_EQ(info.pages, 1);
    // A4 in points: 210 mm / 25.4 * 72 is about 595, and 297 mm / 25.4 * 72 is about 842.
    EXPECT_NE(info.page_size.find("595 x 842"), std::string::npos) << info.page_size;
    const std::string text = pdf_readers::ReadText(pdf);
    EXPECT_NE(text.find("Product Definition"), std::string::npos) << text;
    EXPECT_NE(text.find("A Release 1"), std::string::npos) << text;
    const std::string today = Text(FormatDateText(GetCurrentFileTime(), false, false));
    EXPECT_NE(text.find(today), std::string::npos) << text;
    const auto images = pdf_readers::ReadImages(pdf);
    // The titles and the date are found as text, while the diagram is embedded as a single
    // picture.
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].encoding, "jpeg");
    EXPECT_TRUE(TempImages().isEmpty()) << TempImages().join(",").toStdString();
    // The finished file is handed over to be opened, once.
    EXPECT_EQ(Scripted().opened_urls.size(), 1u);
}

TEST_F(DefinitionPublish, ATenLevelTreeStaysOnThePageAndNoTemporaryPictureStays) {
    int64_t parent = Release("A", "deep");
    // The id of the top release is kept because parent moves down the chain in the loop.
    const int64_t root = parent;
    // Nine levels below the root make ten in all. Each new release is linked under the previous
    // one and then becomes the holder for the next.
    for (int level = 1; level <= 9; ++level) {
        const int64_t child = Release("L" + std::to_string(level), "1");
        Include(parent, child);
        parent = child;
    }
    CProductDefinitionEditor& editor = ShowInPanel(root);
    const std::string pdf = Publish(editor);
    const auto images = pdf_readers::ReadImages(pdf);
    ASSERT_EQ(images.size(), 1u);
    // Guards the division below against a resolution of zero.
    ASSERT_GT(images[0].y_ppi, 0);
    // Drawn height in points: the page less its titles, rule and margins.
    const double drawn = images[0].height * 72.0 / images[0].y_ppi;
    // The upper limit of 782 points proves that the tall diagram is scaled to fit the page; the
    // lower one of 600 proves that it still fills most of the height.
    EXPECT_LT(drawn, 842.0 - 60.0);
    EXPECT_GT(drawn, 600.0);

    // Cancelling the file chooser leaves no picture behind either.
    EXPECT_FALSE(editor.OnPublishToPdf());
    EXPECT_TRUE(TempImages().isEmpty()) << TempImages().join(",").toStdString();
    EXPECT_TRUE(frame_->messages.empty());
}

}  // namespace
