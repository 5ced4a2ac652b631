// The templates list and the template dialogs against the seeded server:
// what OK allows, what a saved template holds with its pictures, titles
// that clash, the questions before throwing input away, and the list's
// commands.

#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "admin_protocol/user_rights_manager.h"
#include "client/collaboration/conversation_templates.h"
#include "client/collaboration/template_dialogs.h"
#include "client/resources/conversation_search_resource_ids.h"
#include "client/shell/application_options.h"
#include "client/shell/message_text.h"
#include "client/textedit/image_layout_manager.h"
#include "client/textedit/text_edit_display_entry_image.h"
#include "client_protocol/client_activity_records.h"
#include "conversation_e2e_fixture.h"
#include "conversation_search_host.h"
#include "foundation/images/brix_image.h"
#include "foundation/images/image_format_png.h"
#include "foundation/text/owned_records.h"
#include "platform/ui/messages.h"
#include "platform/ui/resources.h"
#include "platform/ui/services.h"

namespace {

// The attachment ids a stored layout text names.
std::set<int64_t> LayoutIds(const CBrixString& layout) {
    // The manager parses the text and the ids are copied out of its entries. A set drops repeated
    // ids, so its size counts distinct pictures.
    CImageLayoutManager manager;
    manager.ReadLayoutText(layout);
    std::set<int64_t> ids;
    // The manager keeps the position itself: GetFirstEntry starts the walk, GetNextEntry moves it
    // on, and null ends it.
    for (CImageLayoutManagerEntry* entry = manager.GetFirstEntry(); entry != nullptr;
         entry = manager.GetNextEntry()) {
        ids.insert(entry->image_key);
    }
    return ids;
}

// The edit dialog that notes, when it deletes removed pictures, what the
// server's record names at that moment.
class WatchedEditDialog : public CEditTemplateDialog {
public:
    using CEditTemplateDialog::CEditTemplateDialog;
    bool DeleteRemovedPictures() override {
        CClientDataConversationDocument stored;
        // Asks the server instead of the dialog, because the dialog already knows the new layout
        // and couldn't show whether it had been stored yet.
        if (GetMainFrame()->GetClientInterface()->GetConversationDocument(GetTemplateId(), stored)) {
            layout_at_deletion = stored.TextIL;
        }
        ++deletions;
        // The real deletion runs after the snapshot, and its result goes back to the dialog
        // unchanged.
        return CEditTemplateDialog::DeleteRemovedPictures();
    }
    CBrixString layout_at_deletion;
    int32_t deletions = 0;
};

}  // namespace

// Fixture for the templates list and its Add and Edit dialogs, logged in as user A. Tests of the
// list make templates through a client, call OpenList and then work on the rows that carry their
// tag. Tests of the dialogs go through RunDialog, which blocks until the dialog ends. Answers to
// message boxes are queued in frame_->answers before the step that asks, and the boxes shown are
// read from frame_->messages. What was really saved is read back from the server with Stored,
// FindByTitle and HoldsPicture.
class ConversationTemplates : public ConversationE2ETest {
protected:
    void SetUp() override {
        ConversationE2ETest::SetUp();
        LogInAs(UserA());
    }
    // The list control goes before the window it was created on, and the base class cleans up
    // last. Tests that use just the dialogs never open host_, hence the check.
    void TearDown() override {
        templates_.reset();
        if (host_.IsWindow()) host_.DestroyWindow();
        ConversationE2ETest::TearDown();
    }
    // Must run before TaggedTitles or SelectTagged, which use templates_ without a check. The list
    // shows the templates present when it opens; one added later through a client appears after
    // the list loads again.
    CConversationTemplatesControl& OpenList() {
        host_.frame = frame_.get();
        EXPECT_TRUE(host_.Open());
        templates_ = std::make_unique<CConversationTemplatesControl>();
        templates_->SetMainFrame(frame_.get());
        templates_->SetOwner(&owner_);
        EXPECT_TRUE(templates_->CreateDefault(&host_));
        templates_->MoveWindow(ui::Rect{0, 0, SearchHost::kWidth, 400});
        ProcessEvents();
        return *templates_;
    }
    // A template made through the client given; its id, -1 on failure.
    static int64_t AddTemplate(CClientInterface& client, const std::string& title) {
        CClientDataConversationDocument record;
        // Type 1 makes the record a template. It travels through the same call as a topic but has
        // no parent group.
        record.Type = 1;
        record.Title = CBrixString(title.c_str());
        record.Text = CBrixString("body");
        return client.AddConversationTopic(record) ? record.ID : -1;
    }
    // The display rows whose title holds the tag: title -> display row.
    std::vector<std::string> TaggedTitles(const std::string& tag) {
        // Rows without the tag are skipped because the server may hold templates of other tests.
        // The order is that of the display.
        std::vector<std::string> titles;
        CConversationTemplatesDisplay& list = templates_->GetDisplay();
        for (int32_t row = 0; row < list.GetDisplayCount(); ++row) {
            const std::string title = Text(list.GetEntryAt(row)->GetColumnText(0));
            if (title.find(tag) != std::string::npos) titles.push_back(title);
        }
        return titles;
    }
    void SelectTagged(const std::string& tag) {
        CConversationTemplatesDisplay& list = templates_->GetDisplay();
        // Starting from no selection makes each toggle below select its row; a row still selected
        // from before would be switched off instead.
        list.DeselectAll();
        for (int32_t row = 0; row < list.GetDisplayCount(); ++row) {
            if (Text(list.GetEntryAt(row)->GetColumnText(0)).find(tag) != std::string::npos) {
                list.ToggleRowSelection(row);
            }
        }
        // Reports the selection once, after the last toggle, so that the command and button states
        // belong to the complete set.
        list.OnSelectionChanged();
    }
    std::string WritePng(const std::string& name, uint32_t colour) {
        CBrixImage image;
        image.Create(8, 6);
        CBrixImagePixel pixel;
        // Fills the top byte above the colour, so 0x3366CC becomes 0xFF3366CC.
        pixel.SetValue(0xFF000000u | colour);
        image.Fill(pixel);
        // The file goes into the fixture's temporary folder, which is removed together with the
        // fixture, so the path stays good for the whole test.
        const std::string path = folder_.filePath(QString::fromStdString(name)).toStdString();
        CBrixImagePNGUtility png;
        EXPECT_TRUE(png.EncodeToFile(CBrixString(path.c_str()), image));
        return path;
    }
    // Types into the title and, when given, the text, as the user does.
    void Enter(CAddTemplateDialog& dialog, const std::string& title, const std::string& text) {
        // Typed keys go to the window with the focus, so the dialog has to be active first. An
        // empty title or text leaves its field untouched, which is how the cases below test
        // missing input.
        WaitForActive(&dialog);
        if (!title.empty()) {
            dialog.GetTitleField().SetFocus();
            Type(QString::fromStdString(title));
        }
        if (!text.empty()) {
            dialog.GetTextEditor().SetFocusToEditControl();
            Type(QString::fromStdString(text));
        }
        // Lets the dialog handle the typed keys before a caller reads the state of its OK button.
        ProcessEvents();
    }
    // Runs the dialog modally and acts on it once it shows with the focus
    // in its title (its opening fetches are done then); act must end it.
    // The dialog's result goes to last_result_.
    void RunDialog(CAddTemplateDialog& dialog, const std::function<void()>& act) {
        // Reset first, so that a result left by an earlier dialog of the same test can't pass for
        // this one's.
        last_result_ = -1;
        // DoModal blocks inside the first function while the second works on the open dialog. The
        // result is stored once act has ended the dialog, so tests read last_result_ after
        // RunDialog and not inside act.
        WhileOpen<CAddTemplateDialog>([&] { last_result_ = dialog.DoModal(); },
                                      [&](CAddTemplateDialog& open) {
                                          ASSERT_TRUE(WaitForActive(&open));
                                          ASSERT_TRUE(WaitUntil([&] { return open.GetTitleField().HasFocus(); }));
                                          act();
                                      });
    }
    static bool IsOkEnabled(CAddTemplateDialog& dialog) {
        return dialog.GetDlgItem(ui::IDOK)->IsWindowEnabled();
    }
    // Whether the server gives the template's picture back (195).
    bool HoldsPicture(int64_t template_id, int64_t picture_id) {
        CClientDataItemExternalFileRef file;
        // A successful call alone isn't enough: the file that comes back must also have a size.
        return Client()->GetItemAttachmentData(-1, template_id, picture_id, file) && file.OriginalFileSize > 0;
    }
    // What the server holds of the template.
    struct StoredTemplate {
        CBrixString Title;
        // The picture layout, which LayoutIds reads.
        CBrixString TextIL;
        // The formatting: a list of fonts and the runs of text that use them.
        CBrixString TextTL;
    };
    StoredTemplate Stored(int64_t id) {
        // Fetched anew at each call, so calling it again after another save shows the new state.
        CClientDataConversationDocument record;
        EXPECT_TRUE(Client()->GetConversationDocument(id, record));
        return {record.Title, record.TextIL, record.TextTL};
    }
    int64_t FindByTitle(const std::string& title) {
        // The map owns the records the client puts into it and frees them when the function ends;
        // just the id is kept.
        COwnedRecordMap<CClientDataConversationDocument> all;
        Client()->GetConversationTemplates(all.map(), true);
        int64_t id = -1;
        all.ForEach([&](CClientDataConversationDocument& d) {
            // Compares with regard to case, unlike the dialogs' own check for clashes. If several
            // templates had the title, the last one visited would win; -1 means none has it.
            if (Text(d.Title) == title) id = d.ID;
        });
        return id;
    }
    std::string Message(int32_t string_id, const std::string& title) {
        // Builds the expected text from the same string resource, so the test doesn't depend on
        // the wording.
        return Text(FormatMessageText(string_id, CBrixString(title.c_str())));
    }

    SearchHost host_;
    ListOwner owner_;
    QTemporaryDir folder_;
    std::unique_ptr<CConversationTemplatesControl> templates_;
    int64_t last_result_ = -1;
};

// Each case opens a new dialog, checks that OK starts disabled and types its input. Three spaces
// don't count as a title, while " Plan " does, since something is left after trimming.
TEST_F(ConversationTemplates, OkNeedsATitleThatIsNotBlankAndAText) {
    struct Case {
        const char* title;
        const char* text;
        bool enabled;
    };
    const Case cases[] = {
        {"", "", false}, {"Plan", "", false}, {"", "words", false}, {"   ", "words", false},
        {" Plan ", "words", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("'") + c.title + "' / '" + c.text + "'");
        CAddTemplateDialog dialog(frame_.get());
        RunDialog(dialog, [&] {
            EXPECT_FALSE(IsOkEnabled(dialog)) << "at opening";
            Enter(dialog, c.title, c.text);
            EXPECT_EQ(IsOkEnabled(dialog), c.enabled);
            // Cancel asks before throwing input away, so a Yes is queued for it. In the first case
            // nothing was typed and no question comes; that Yes stays queued, but it is the same
            // answer the later cases queue.
            frame_->answers.push_back(ui::IDYES);
            dialog.OnCancel();
        });
    }
}

// Both pictures become attachments of the template and its stored layout
// names their ids; a picture removed in Edit is deleted only after the
// record was stored, and a save without a change uploads nothing.
TEST_F(ConversationTemplates, PicturesAreStoredAndARemovedOneGoesOnlyAfterTheRecord) {
    const std::string title = Unique("Pictured");
    CAddTemplateDialog add(frame_.get());
    RunDialog(add, [&] {
        // The title is typed with blanks around it, and the search for the bare title further down
        // shows that they were dropped.
        Enter(add, "  " + title + " ", "two pictures");
        CTextEditControl& control = add.GetTextEditor().GetEditControl();
        ASSERT_TRUE(control.InsertPictureFile(CBrixString(WritePng("a.png", 0x3366CC).c_str())));
        ASSERT_TRUE(control.InsertPictureFile(CBrixString(WritePng("b.png", 0xCC6633).c_str())));
        // Sends the command the OK button would send. Title and text were entered first because OK
        // needs both.
        add.OnCommand(ui::IDOK, ui::BN_CLICKED);
    });
    ASSERT_EQ(last_result_, ui::IDOK);
    EXPECT_TRUE(frame_->messages.empty());
    // The test gets no id from the dialog, so the new template is looked up by its unique title.
    const int64_t id = FindByTitle(title);
    ASSERT_NE(id, -1) << "the title is stored trimmed";
    const std::set<int64_t> stored = LayoutIds(Stored(id).TextIL);
    ASSERT_EQ(stored.size(), 2u) << Text(Stored(id).TextIL);
    for (int64_t picture : stored) {
        EXPECT_GE(picture, 0) << "an attachment id, not the editor's own number";
        EXPECT_TRUE(HoldsPicture(id, picture)) << picture;
    }

    // Edit removes the first picture: the record no longer names it when it
    // is deleted, and the server keeps only the other.
    WatchedEditDialog edit(frame_.get());
    // The id has to be set before the dialog runs, because opening it fetches that template.
    edit.SetTemplateId(id);
    int64_t removed = -1;
    RunDialog(edit, [&] {
        CTextEditControl& control = edit.GetTextEditor().GetEditControl();
        ASSERT_EQ(control.GetPictureEntries().size(), 2u);
        CTextEditDisplayEntryImage* first = control.GetPictureEntries()[0];
        // The id is noted before the picture is deleted from the editor, as its entry can't be
        // relied on afterwards.
        removed = first->layout.image_key;
        // Stands in for the user's click on the picture; DeleteSelectedPicture works on the
        // selected one.
        first->selected = true;
        ASSERT_TRUE(control.DeleteSelectedPicture());
        edit.OnCommand(ui::IDOK, ui::BN_CLICKED);
    });
    ASSERT_EQ(last_result_, ui::IDOK);
    EXPECT_EQ(edit.deletions, 1);
    // With stored ids 7 and 8 and 7 removed, the layout seen at the deletion must already name
    // just 8. In the other order, a save that failed after the deletion would leave a record
    // naming a picture that is gone.
    EXPECT_EQ(LayoutIds(edit.layout_at_deletion).count(removed), 0u) << "deletions come after the record";
    EXPECT_FALSE(HoldsPicture(id, removed));
    const std::set<int64_t> kept = LayoutIds(Stored(id).TextIL);
    ASSERT_EQ(kept.size(), 1u);
    // The id left over is one of the first two, so the picture that stayed was not stored again
    // under a new id.
    EXPECT_EQ(stored.count(*kept.begin()), 1u);
    EXPECT_NE(*kept.begin(), removed);
    EXPECT_TRUE(HoldsPicture(id, *kept.begin()));

    // Saving again uploads nothing.
    WatchedEditDialog again(frame_.get());
    again.SetTemplateId(id);
    // OK without touching anything. An upload would give the picture a new id, so equal sets of
    // ids show that there was none.
    RunDialog(again, [&] { again.OnCommand(ui::IDOK, ui::BN_CLICKED); });
    EXPECT_EQ(LayoutIds(Stored(id).TextIL), kept) << "the kept picture is not uploaded again";
}

// A heading run stored one character past its line (the default "Release
// Notes" of older databases held one) keeps its font through Edit Template:
// a save for another change stores the heading in the heading's font, where
// the line fell back to body font.
TEST_F(ConversationTemplates, AHeadingRunPastItsLineKeepsItsFontThroughAnEdit) {
    const int64_t id = AddTemplate(*Client(), Unique("Headed"));
    ASSERT_NE(id, -1);
    CClientDataConversationDocument record;
    // The stored record is fetched and then changed, so the fields this test doesn't touch go back
    // as they were.
    ASSERT_TRUE(Client()->GetConversationDocument(id, record));
    record.SetText(CBrixString("Notes\r\n\r\nEnhancements\r\n"));
    record.SetFormatting(
        CBrixString("##0,-14,0,0,0,0,1,5439488,calibri##1,-20,0,0,0,0,0,32768,calibri"
                    "#1,0,0,4#1,2,0,12"));
    // Stored directly through the client, because a dialog would write the run from its own
    // display and not with the end wanted here.
    ASSERT_TRUE(Client()->SetConversationTopicText(record));

    CEditTemplateDialog edit(frame_.get());
    edit.SetTemplateId(id);
    RunDialog(edit, [&] {
        WaitForActive(&edit);
        // A new title gives the save something to store without touching the text or its fonts.
        edit.GetTitleField().SetText(CBrixString(Unique("Renamed").c_str()));
        edit.OnCommand(ui::IDOK, ui::BN_CLICKED);
    });
    ASSERT_EQ(last_result_, ui::IDOK);
    const std::string formatting = Text(Stored(id).TextTL);
    EXPECT_NE(formatting.find("#1,2,0,11"), std::string::npos) << formatting;
}

// Add and Edit both refuse a title that another template has, whatever its case. Edit must not
// count the template being edited as a clash with itself.
TEST_F(ConversationTemplates, TitlesClashWithoutRegardToCase) {
    const std::string tag = Unique("clash");
    const std::string upper = "PLAN " + tag;
    const std::string other = "Other " + tag;
    ASSERT_NE(AddTemplate(*Client(), upper), -1);
    const int64_t other_id = AddTemplate(*Client(), other);
    ASSERT_NE(other_id, -1);

    const std::string lower = "Plan " + tag;
    CAddTemplateDialog add(frame_.get());
    RunDialog(add, [&] {
        Enter(add, lower, "text");
        add.OnCommand(ui::IDOK, ui::BN_CLICKED);
        EXPECT_EQ(LastMessage(), Message(kStringTemplateExists, lower));
        EXPECT_TRUE(add.IsModalRunning()) << "the dialog stays open";
        // The title and text were typed, so Cancel asks before closing; the Yes has to be queued
        // before the call.
        frame_->answers.push_back(ui::IDYES);
        add.OnCancel();
    });
    EXPECT_EQ(last_result_, ui::IDCANCEL);
    // FindByTitle respects case, so the existing "PLAN" template isn't mistaken for the refused
    // "Plan".
    EXPECT_EQ(FindByTitle(lower), -1) << "nothing was sent";

    struct Rename {
        std::string to;
        bool refused;
    };
    // Both renames work on the same template. The first changes just the case of its own title and
    // is allowed; the second takes the other template's title and is refused.
    const Rename renames[] = {{"OTHER " + tag, false}, {upper, true}};
    for (const Rename& rename : renames) {
        SCOPED_TRACE(rename.to);
        // Messages pile up in the frame, so they are cleared for the counts below to cover this
        // rename alone.
        frame_->messages.clear();
        CEditTemplateDialog edit(frame_.get());
        edit.SetTemplateId(other_id);
        RunDialog(edit, [&] {
            WaitForActive(&edit);
            edit.GetTitleField().SetText(CBrixString(rename.to.c_str()));
            edit.OnCommand(ui::IDOK, ui::BN_CLICKED);
            // After an accepted rename the dialog has already ended, so Cancel is called just when
            // a message shows that it was refused.
            if (!frame_->messages.empty()) {  // refused: the dialog stays open
                frame_->answers.push_back(ui::IDYES);
                edit.OnCancel();
            }
        });
        const int64_t result = last_result_;
        if (rename.refused) {
            EXPECT_EQ(result, ui::IDCANCEL);
            // The refusal, then Cancel's question about the changed title.
            ASSERT_EQ(frame_->messages.size(), 2u);
            EXPECT_EQ(frame_->messages.front().text,
                      Message(kStringRenamedTemplateExists, rename.to));
        } else {
            EXPECT_EQ(result, ui::IDOK) << LastMessage();
            EXPECT_EQ(Text(Stored(other_id).Title), rename.to);
        }
    }
}

// Runs both dialogs with and without input. An Edit dialog opens with the stored title and text,
// and these must not count as input.
TEST_F(ConversationTemplates, CancelAsksOnlyAfterInput) {
    struct Case {
        bool edit;
        std::string typed;
        int32_t question;  // 0: none
    };
    const int64_t id = AddTemplate(*Client(), Unique("Asked"));
    ASSERT_NE(id, -1);
    const Case cases[] = {
        {false, "", 0},
        {false, "x", kStringDiscardNewTemplate},
        {true, "", 0},
        {true, "x", kStringDiscardTemplateChanges},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.edit ? "edit" : "add") + " '" + c.typed + "'");
        frame_->messages.clear();
        // The edit dialog derives from the add dialog, so one pointer type and one RunDialog serve
        // both.
        std::unique_ptr<CAddTemplateDialog> dialog;
        if (c.edit) {
            auto edit = std::make_unique<CEditTemplateDialog>(frame_.get());
            // Set while the pointer still has the edit dialog's type, before it is moved into the
            // base pointer.
            edit->SetTemplateId(id);
            dialog = std::move(edit);
        } else {
            dialog = std::make_unique<CAddTemplateDialog>(frame_.get());
        }
        RunDialog(*dialog, [&] {
            WaitForActive(dialog.get());
            if (!c.typed.empty()) {
                dialog->GetTitleField().SetFocus();
                Type(QString::fromStdString(c.typed));
                ProcessEvents();
            }
            // Without input this call already ends the dialog.
            dialog->OnCancel();  // No (the default) keeps it open
            if (c.question != 0) {
                EXPECT_TRUE(dialog->IsModalRunning());
                ASSERT_FALSE(frame_->messages.empty());
                EXPECT_EQ(frame_->messages.back().text, Text(ui::Resources::String(c.question)));
                // The flag makes the second button, No, the default, so pressing Enter by mistake
                // doesn't lose the input.
                EXPECT_NE(frame_->messages.back().style & ui::MB_DEFBUTTON2, 0u);
                frame_->answers.push_back(ui::IDYES);
                dialog->OnCancel();
            }
        });
        EXPECT_EQ(last_result_, ui::IDCANCEL);
        // Asked twice (No, then Yes) or never.
        EXPECT_EQ(frame_->messages.size(), c.question != 0 ? 2u : 0u);
    }
}

// Add is open at any selection shown here, Edit needs a single row, and Delete takes several. The
// toolbar has to show the same states as IsCommandEnabled.
TEST_F(ConversationTemplates, ListCommandsFollowTheSelection) {
    const std::string tag = Unique("three");
    for (const char* name : {"a ", "b ", "c "}) ASSERT_NE(AddTemplate(*Client(), name + tag), -1);
    // Opened after the three templates were made, so its first load already holds them.
    CConversationTemplatesControl& list = OpenList();
    ASSERT_EQ(TaggedTitles(tag).size(), 3u);
    EXPECT_EQ(list.GetDisplay().GetEntryAt(0)->GetImage(), 4) << "the template picture, counted from 1";
    SelectTagged(tag);
    EXPECT_TRUE(list.IsCommandEnabled(kCommandAddTemplate));
    EXPECT_FALSE(list.IsCommandEnabled(kCommandEditTemplate));
    EXPECT_TRUE(list.IsCommandEnabled(kCommandDeleteTemplates));
    EXPECT_FALSE(list.GetToolBar()->IsButtonEnabled(kCommandEditTemplate));
    EXPECT_TRUE(list.GetToolBar()->IsButtonEnabled(kCommandDeleteTemplates));

    // Delete asks with No as default; No keeps them.
    list.OnCommand(kCommandDeleteTemplates, 0);
    ASSERT_EQ(frame_->messages.size(), 1u);
    EXPECT_EQ(frame_->messages[0].text, "Are you sure you want to delete the 3 selected templates?");
    EXPECT_NE(frame_->messages[0].style & ui::MB_DEFBUTTON2, 0u);
    EXPECT_EQ(TaggedTitles(tag).size(), 3u);

    // The Delete key asks the same; Yes deletes all three.
    SelectTagged(tag);
    // Queued before the key is sent, because the question comes up and is answered while the key
    // is being handled.
    frame_->answers.push_back(ui::IDYES);
    list.GetDisplay().SetFocus();
    list.GetDisplay().OnKeyDown(ui::VK_DELETE, 1, 0);
    ProcessEvents();
    // The messages weren't cleared, so this count covers the question from the command and the one
    // from the key.
    EXPECT_EQ(frame_->messages.size(), 2u);
    EXPECT_TRUE(TaggedTitles(tag).empty());
    EXPECT_EQ(FindByTitle("a " + tag), -1);

    // The popup offers the same commands with the same states.
    const int64_t one = AddTemplate(*Client(), "d " + tag);
    ASSERT_NE(one, -1);
    // The new template was added through the client, which the list doesn't notice by itself.
    list.LoadTemplates();
    SelectTagged(tag);
    // The first three are gone and just "d" carries the tag, so one row is selected and Edit
    // becomes available.
    EXPECT_TRUE(list.IsCommandEnabled(kCommandEditTemplate));
    const int32_t tracked = Scripted().menus_tracked;
    // The choice is queued before the popup opens, since OnContextMenu returns only after the
    // popup has been dealt with.
    Scripted().QueueMenuChoice(0);
    list.OnContextMenu();
    EXPECT_EQ(Scripted().menus_tracked, tracked + 1);
}

// Deleting several templates goes one at a time and stops at the first failure. The numbers in the
// titles put the failing one between the others, so one template shows what was done before it and
// one what was left alone.
TEST_F(ConversationTemplates, AFailedDeletionStopsAndTheListReloads) {
    const std::string tag = Unique("fail");
    const int64_t first = AddTemplate(*Client(), "1 " + tag);
    const int64_t second = AddTemplate(*Client(), "2 " + tag);
    const int64_t third = AddTemplate(*Client(), "3 " + tag);
    ASSERT_NE(third, -1);
    CConversationTemplatesControl& list = OpenList();
    // Selected while the list still shows all three; the second is taken away on the server
    // afterwards, so the list goes on to ask for its deletion.
    SelectTagged(tag);
    // The second goes from the server behind the list's back: its deletion
    // fails.
    ASSERT_TRUE(Client()->DeleteConversationTopic(second));
    frame_->answers.push_back(ui::IDYES);
    list.OnCommand(kCommandDeleteTemplates, 0);
    // The question first, then the report of the failure.
    ASSERT_EQ(frame_->messages.size(), 2u);
    EXPECT_EQ(frame_->messages[1].text, Text(ui::Resources::String(kStringDeleteTemplatesFailed)));
    EXPECT_EQ(FindByTitle("1 " + tag), -1) << "the first was deleted";
    EXPECT_NE(FindByTitle("3 " + tag), -1) << "the third was not tried";
    EXPECT_EQ(TaggedTitles(tag), std::vector<std::string>{"3 " + tag}) << "the list shows the server's";
    (void)first;
}

TEST_F(ConversationTemplates, AddAndEditFromTheListReloadIt) {
    const std::string tag = Unique("listed");
    CConversationTemplatesControl& list = OpenList();
    // The command opens the dialog modally and returns when the dialog has ended, so by the time
    // of the next check the list has had its chance to reload.
    WhileOpen<CAddTemplateDialog>([&] { list.OnCommand(kCommandAddTemplate, 0); },
                                  [&](CAddTemplateDialog& dialog) {
                                      Enter(dialog, "new " + tag, "body");
                                      dialog.OnCommand(ui::IDOK, ui::BN_CLICKED);
                                  });
    // No LoadTemplates call here: the list must have reloaded by itself after OK.
    ASSERT_EQ(TaggedTitles(tag), std::vector<std::string>{"new " + tag});
    // The edit command works on the selected row, so the new row has to be selected before the
    // command is sent.
    SelectTagged(tag);
    WhileOpen<CEditTemplateDialog>([&] { list.OnCommand(kCommandEditTemplate, 0); },
                                   [&](CEditTemplateDialog& dialog) {
                                       EXPECT_EQ(Text(dialog.GetTitleField().GetText()), "new " + tag);
                                       dialog.GetTitleField().SetText(CBrixString(("renamed " + tag).c_str()));
                                       dialog.OnCommand(ui::IDOK, ui::BN_CLICKED);
                                   });
    // Comparing the whole list also shows that the old title is gone and that the edit added no
    // second row.
    EXPECT_EQ(TaggedTitles(tag), std::vector<std::string>{"renamed " + tag});
}

// Unlike the search results, which drop a hit by an unknown author, this list keeps the row and
// leaves the author's column empty. The stranger is made after the login, when the frame has
// already filled its users.
TEST_F(ConversationTemplates, AnUncachedAuthorLeavesCreatedByEmptyAndWidthsComeBack) {
    const std::string tag = Unique("stranger");
    ServerSessionFixture& session = Server().Session();
    const int64_t rights = session.AddGroup(Unique("Strangers"), {{Server().p1, kRightsFullControl},
                                                                  {Server().p2, kRightsNone},
                                                                  {Server().p3, kRightsNone}});
    std::string name = Unique("convStranger");
    // Takes the blanks out of the unique text so that it can serve as a user name.
    name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
    SeededUser stranger{name, SeededServer::kPassword};
    stranger.id = session.AddUser(stranger.name, stranger.password, rights);
    ASSERT_GE(stranger.id, 0);
    {
        std::unique_ptr<CClientInterface> client = Server().LogOn(stranger);
        ASSERT_NE(client, nullptr);
        ASSERT_NE(AddTemplate(*client, "theirs " + tag), -1);
    }
    ASSERT_NE(AddTemplate(*Client(), "mine " + tag), -1);
    // Set before OpenList, so that the new control finds the stored widths.
    frame_->GetClientOptions()->SetString(kClientOptionConversationTemplatesColumnLayout,
                                          CBrixString("140,120,130,110"));
    CConversationTemplatesControl& list = OpenList();
    CConversationTemplatesDisplay& display = list.GetDisplay();
    // The loop checks the author just for titles it meets, so a missing row would pass unnoticed
    // here; the count after it makes sure that both were there.
    for (int32_t row = 0; row < display.GetDisplayCount(); ++row) {
        const std::string title = Text(display.GetEntryAt(row)->GetColumnText(0));
        const std::string author = Text(display.GetEntryAt(row)->GetColumnText(3));
        if (title == "theirs " + tag) {
            EXPECT_TRUE(author.empty());
        }
        if (title == "mine " + tag) {
            EXPECT_FALSE(author.empty());
        }
    }
    ASSERT_EQ(TaggedTitles(tag).size(), 2u) << "a row either way";
    EXPECT_EQ(display.GetColumnWidth(0), 140);
    EXPECT_EQ(display.GetColumnWidth(1), 120);
    EXPECT_EQ(display.GetColumnWidth(2), 130);
}
