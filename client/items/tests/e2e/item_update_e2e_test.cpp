// The Edit Item dialog's OK against the seeded server: the frame as user A
// holds the dialog's controls, and another user's protocol client changes
// the same item meanwhile.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cstring>
#include <iterator>
#include <map>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "client/items/attachments_control.h"
#include "client/items/item_link_editor.h"
#include "client/items/item_update.h"
#include "client/resources/item_detail_resource_ids.h"
#include "client/textedit/image_layout_manager_entry.h"
#include "client/textedit/text_edit_display_entry_image.h"
#include "client/textedit/text_editor.h"
#include "client_protocol/client_activity_records.h"
#include "foundation/images/brix_image.h"
#include "foundation/images/image_format_png.h"
#include "foundation/text/brix_list.h"
#include "foundation/text/brix_optimized_map.h"
#include "foundation/text/owned_records.h"
#include "item_details_fixture.h"

namespace {

// The dialog's controls, loaded from the item the way the dialog loads them.
struct DialogControls {
    // The three editors match the item's Description, StepsToReproduce and Resolution, each of
    // which has its own picture layout.
    CTextEditor description;
    CTextEditor steps;
    CTextEditor resolution;
    CItemLinkEditor links;
    CAttachmentsControl attachments;
};

// Runs the Edit Item dialog's OK through RunEditItemOk and checks the outcome, the messages shown
// and what the server then holds. Open fetches the item twice, loads the controls and fills
// context_ with pointers to them. A test then changes the controls, or the same item through
// another session, and PressOk applies its field edits to item_ while OK is running. Results are
// fetched anew from the server, so they show what was stored and not what the dialog holds.
class ItemUpdateTest : public ItemDetailsTest {
protected:
    void TearDown() override {
        // The controls hold the base fixture's frame and were created on Host(), so they are
        // destroyed before its TearDown.
        controls_.reset();
        ItemDetailsTest::TearDown();
    }

    void Open(int64_t item_id) {
        item_ = Fetch(item_id);
        // A second fetch and not a pointer to item_: the edit changes item_, while this copy keeps
        // the values as opened. Comparing the two tells this user's changes from those made by
        // someone else.
        baseline_ = Fetch(item_id);
        controls_ = std::make_unique<DialogControls>();
        // Counts up with each editor, giving 22005, 22006 and 22007.
        int32_t id = 22005;
        struct Text {
            CTextEditor* editor;
            // The references point into item_, which outlives this local table.
            const CBrixString& text;
            const CBrixString& layout;
        } texts[] = {{&controls_->description, item_->Description, item_->DescriptionIL},
                     {&controls_->steps, item_->StepsToReproduce, item_->StepsToReproduceIL},
                     {&controls_->resolution, item_->Resolution, item_->ResolutionIL}};
        for (const Text& t : texts) {
            t.editor->SetOwnerFrame(frame_.get());
            ASSERT_TRUE(t.editor->Create(Host(), id++));
            t.editor->MoveWindow(ui::Rect{0, 0, 500, 300});
            t.editor->SetText(t.text);
            // The layout places stored pictures by id within the text just set, so it follows
            // SetText.
            t.editor->GetEditControl().LoadImages(item_->ID, -1, t.layout);
        }
        controls_->links.SetMainFrame(frame_.get());
        controls_->links.SetItem(item_.get());
        ASSERT_TRUE(controls_->links.Create(Host(), 22080));
        controls_->links.LoadLinks();
        controls_->attachments.SetMainFrame(frame_.get());
        ASSERT_TRUE(controls_->attachments.Create(Host(), 22003));

        context_ = ItemUpdateContext{};
        context_.frame = frame_.get();
        context_.owner = Host();
        context_.item = item_.get();
        context_.baseline = baseline_.get();
        // The assignee, resolving user and target release are held beside the item. They start
        // with the item's values, so a test that leaves them alone asks for no change, and one
        // that assigns somebody sets the context and not the item.
        context_.assigned_user_id = item_->AssignedUserID;
        context_.resolving_user_id = item_->ResolutionUserID;
        context_.target_release_id = item_->TargetProductReleaseID;
        context_.links = &controls_->links;
        context_.attachments = &controls_->attachments;
        context_.description = &controls_->description;
        context_.steps = &controls_->steps;
        context_.resolution = &controls_->resolution;
        // Notes the attachments in use at opening in known_attachment_ids, so it comes after the
        // controls are loaded and in the context. At OK, a known id that is no longer used is
        // removed from the server.
        CollectUsedAttachments(context_);
    }

    // OK with the dialog's own gathering standing for the edit.
    ItemSaveOutcome PressOk(const std::function<void(CClientDataItem&)>& edit) {
        // The edit runs inside the callback, so item_ is still as opened when OK starts. Returning
        // true reports that the gathering succeeded.
        return RunEditItemOk(context_, [&] {
            edit(*item_);
            return true;
        });
    }

    // Someone else's change, stored through user C's own session.
    void ChangeOnServer(int64_t item_id, const std::function<void(CClientDataItem&)>& change) {
        // A separate session reads the item afresh and stores it at once, so only what the
        // callback changes differs from the server's copy.
        std::unique_ptr<CClientInterface> other = Server().LogOn(Server().c);
        ASSERT_NE(other, nullptr);
        CClientDataItem item;
        ASSERT_EQ(other->GetItem(item_id, item), 0);
        change(item);
        ASSERT_EQ(other->UpdateItem(item, false), 0);
    }

    int64_t OtherPriority() {
        // Looks for the first priority other than the catalogue's own. The frame keeps the place
        // of this walk, so both ways out end the iteration. The result is -1 when there is no
        // other.
        for (CClientDataItemPriority* p = frame_->GetFirstItemPriority(); p != nullptr;
             p = frame_->GetNextItemPriority()) {
            if (p->ID != Server().Catalogue().priority_id) {
                frame_->EndItemPriorityIteration();
                return p->ID;
            }
        }
        frame_->EndItemPriorityIteration();
        return -1;
    }

    // The item's attachments on the server: id -> (name, kind).
    std::map<int64_t, std::pair<std::string, int32_t>> ServerAttachments(int64_t item_id) {
        CBrixList reply;
        Client().GetItemAttachments(item_id, -1, reply);
        std::map<int64_t, std::pair<std::string, int32_t>> found;
        // The list hands out untyped pointers that the caller must free. Each is cast back to its
        // record type, copied into the map and then deleted, until the empty list returns null.
        while (void* value = reply.RemoveHead()) {
            auto* record = static_cast<CClientDataItemExternalFileRef*>(value);
            found[record->ID] = {record->DisplayFilename.GetAnsi(), record->DisplayType};
            delete record;
        }
        return found;
    }

    std::string WritePng(const std::string& name, uint8_t alpha) {
        CBrixImage image;
        image.Create(6, 4);
        CBrixImagePixel pixel;
        // Alpha goes in the top byte above the colour, so 128 gives 0x803366CC. Widening to
        // uint32_t first keeps an alpha of 255 from being shifted into the sign bit of an int.
        pixel.SetValue((uint32_t{alpha} << 24) | 0x3366CC);
        image.Fill(pixel);
        const std::string path = folder_.filePath(QString::fromStdString(name)).toStdString();
        CBrixImagePNGUtility png;
        EXPECT_TRUE(png.EncodeToFile(CBrixString(path.c_str()), image));
        return path;
    }

    std::string WriteFile(const std::string& name, const std::string& bytes) {
        const std::string path = folder_.filePath(QString::fromStdString(name)).toStdString();
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before its path is returned.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    std::unique_ptr<CClientDataItem> item_;
    std::unique_ptr<CClientDataItem> baseline_;
    std::unique_ptr<DialogControls> controls_;
    ItemUpdateContext context_;
    QTemporaryDir folder_;
};

TEST_F(ItemUpdateTest, AnotherSessionsPriorityAndThisSummaryAreBothStored) {
    LogInAs(UserA());
    const int64_t id = NewItem("Merge both");
    Open(id);
    const int64_t priority = OtherPriority();
    ASSERT_NE(priority, -1) << "the default data has one priority only";
    // Stored after Open, so baseline_ still has the old priority. The two users changed different
    // fields, which is why both changes can be kept.
    ChangeOnServer(id, [&](CClientDataItem& item) { item.ItemPriorityID = priority; });

    EXPECT_EQ(PressOk([](CClientDataItem& item) { item.Summary = "Merged summary"; }),
              ItemSaveOutcome::kClose);
    const std::unique_ptr<CClientDataItem> stored = Fetch(id);
    EXPECT_STREQ(CBrixString(stored->Summary).GetAnsi(), "Merged summary");
    EXPECT_EQ(stored->ItemPriorityID, priority);
    EXPECT_STREQ(CBrixString(item_->Summary).GetAnsi(), "Merged summary") << "the dialog holds the re-read item";
    EXPECT_TRUE(MessageTexts().empty());
}

TEST_F(ItemUpdateTest, BothDescriptionsChangedIsRefusedAndSendsNothing) {
    LogInAs(UserA());
    const int64_t id = NewItem("Both descriptions");
    Open(id);
    // The server's description now differs from the baseline, and the edit below makes the
    // dialog's differ as well, so neither can be taken without losing the other.
    ChangeOnServer(id, [](CClientDataItem& item) { item.Description = "Theirs"; });
    // Pending work that a refused save must not store either.
    ASSERT_TRUE(controls_->attachments.AddFile(CBrixString(WriteFile("pending.txt", "pending").c_str())));

    EXPECT_EQ(PressOk([](CClientDataItem& item) {
                  // The summary alone would merge. It is changed here to show that one conflicting
                  // field refuses the whole save.
                  item.Summary = "Not stored";
                  item.Description = "Mine";
              }),
              ItemSaveOutcome::kStay);
    EXPECT_EQ(MessageTexts(), (std::vector<std::string>{
                                  "The item data has been modified by someone else since you began "
                                  "editing it, and your changes cannot be saved."}));
    const std::unique_ptr<CClientDataItem> stored = Fetch(id);
    EXPECT_STREQ(CBrixString(stored->Description).GetAnsi(), "Theirs");
    EXPECT_STRNE(CBrixString(stored->Summary).GetAnsi(), "Not stored");
    // The refused save left no upload behind, although a file was waiting in the attachments
    // control.
    EXPECT_TRUE(ServerAttachments(id).empty());
    EXPECT_STREQ(CBrixString(item_->Description).GetAnsi(), "Mine") << "the user's edit stays in the dialog";
}

TEST_F(ItemUpdateTest, AConcurrentInactivationAndDueDateSurviveThisSave) {
    LogInAs(UserA());
    const int64_t id = NewItem("Inactivated meanwhile");
    Open(id);
    // item_ still holds the old values of both fields, so storing it just as it stands would undo
    // this change.
    ChangeOnServer(id, [](CClientDataItem& item) {
        item.ItemActive = 0;
        item.DueDate = 133000000000000000;
    });

    EXPECT_EQ(PressOk([](CClientDataItem& item) { item.Summary = "Edited while inactivated"; }),
              ItemSaveOutcome::kClose);
    const std::unique_ptr<CClientDataItem> stored = Fetch(id);
    EXPECT_EQ(stored->ItemActive, 0);
    EXPECT_EQ(stored->DueDate, 133000000000000000);
    EXPECT_STREQ(CBrixString(stored->Summary).GetAnsi(), "Edited while inactivated");
}

TEST_F(ItemUpdateTest, AFullEditStoresFieldsStepAssigneePicturesAndFiles) {
    LogInAs(UserA());
    const int64_t id = NewItem("Full edit");
    // A stored file and a stored picture named by the description's layout.
    const int64_t old_file = Upload(id, "old.txt", "old file");
    ASSERT_NE(old_file, -1);
    int64_t old_picture = -1;
    {
        CClientDataItemExternalFileRef picture;
        picture.ItemID = id;
        picture.DisplayFilename = "old.png";
        // Kind 1 marks a picture. The check of the new attachments below tells the picture from
        // the file by the same value.
        picture.DisplayType = 1;
        std::ifstream in(WritePng("old.png", 255), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), {});
        picture.OriginalFileSize = static_cast<int64_t>(bytes.size());
        picture.Data = new uint8_t[bytes.size()];
        std::memcpy(picture.Data, bytes.data(), bytes.size());
        ASSERT_EQ(Client().AddItemAttachment(picture, false), 0);
        old_picture = picture.ID;
        // The layout has to name the picture's id, which is known only after the upload, so the
        // item is updated in a second step.
        std::unique_ptr<CClientDataItem> item = Fetch(id);
        item->Description = "Line one\r\nLine two";
        // The id is followed by the picture's place in the text: an id of 57 gives "57_0_0", the
        // very start.
        item->DescriptionIL = CBrixString((std::to_string(old_picture) + "_0_0").c_str());
        ASSERT_EQ(Client().UpdateItem(*item, false), 0);
    }
    Open(id);
    // The file and the picture named by the layout both count as known, so OK can notice the
    // removal of either.
    EXPECT_EQ(context_.known_attachment_ids, (std::set<int64_t>{old_file, old_picture}));

    // The user removes the file and the picture, adds a file and a
    // half-transparent picture, picks a transition and assigns B.
    CTextEditControl& description = controls_->description.GetEditControl();
    ASSERT_NE(description.FindImageEntry(old_picture), nullptr);
    description.SetPicturesSelected(true);
    ASSERT_TRUE(description.DeleteSelectedPicture());
    controls_->attachments.GetDisplay().SelectAll();
    // Goes from the last row to the first, so that a removal does not shift the rows still to be
    // visited.
    for (int32_t row = controls_->attachments.GetDisplay().GetDisplayCount() - 1; row >= 0; --row) {
        controls_->attachments.RemoveAttachment(
            static_cast<CAttachmentsControlDisplayEntry*>(controls_->attachments.GetDisplay().GetEntryAt(row)));
    }
    ASSERT_TRUE(controls_->attachments.AddFile(CBrixString(WriteFile("new.txt", "new file bytes").c_str())));
    // Line and column count from 0, so this is the start of "Line two" and gives the "_1_0"
    // expected in the stored layout.
    description.PlaceCaret(1, 0);
    ASSERT_TRUE(description.InsertPictureFile(CBrixString(WritePng("new.png", 128).c_str())));
    // Transitions depend on the step the item is in, so the search starts from the step it had
    // when opened.
    const SeededCatalogue::Transition* transition =
        Server().Catalogue().FirstTransitionFrom(baseline_->StepID);
    ASSERT_NE(transition, nullptr);
    const int64_t priority = OtherPriority();

    // The transition and the assignee are set on the context inside the callback, so this also
    // checks that OK reads them after gathering and not before.
    EXPECT_EQ(PressOk([&](CClientDataItem& item) {
                  item.ItemPriorityID = priority;
                  item.Description = controls_->description.GetText();
                  context_.transition_id = transition->id;
                  context_.assigned_user_id = UserB().id;
              }),
              ItemSaveOutcome::kClose);
    EXPECT_TRUE(MessageTexts().empty());

    const std::unique_ptr<CClientDataItem> stored = Fetch(id);
    EXPECT_EQ(stored->ItemPriorityID, priority);
    EXPECT_EQ(stored->StepID, transition->target_step_id);
    EXPECT_EQ(stored->AssignedUserID, UserB().id);
    const auto attachments = ServerAttachments(id);
    EXPECT_EQ(attachments.count(old_file), 0u);
    EXPECT_EQ(attachments.count(old_picture), 0u);
    // One new file and one new picture are left. The failure text names the first attachment and
    // allows for an empty map.
    ASSERT_EQ(attachments.size(), 2u) << (attachments.empty() ? "" : attachments.begin()->second.first);
    int64_t new_picture = -1;
    for (const auto& [attachment_id, entry] : attachments) {
        if (entry.second == 1) {
            new_picture = attachment_id;
            EXPECT_EQ(entry.first, "new.png");
        } else {
            EXPECT_EQ(entry.first, "new.txt");
        }
    }
    ASSERT_NE(new_picture, -1);
    // The stored layout must carry the id the server gave the new picture, so the upload has to
    // come before the layout is final.
    EXPECT_STREQ(CBrixString(stored->DescriptionIL).GetAnsi(),
                 (std::to_string(new_picture) + "_1_0").c_str());
    // The picture went as an opaque PNG.
    CClientDataItemExternalFileRef data;
    ASSERT_TRUE(Client().GetItemAttachmentData(id, -1, new_picture, data));
    CBrixImage decoded;
    ASSERT_TRUE(CBrixImagePNGUtility().Decode(data.Data, static_cast<size_t>(data.OriginalFileSize), decoded));
    for (int32_t i = 0; i < decoded.GetWidth() * decoded.GetHeight(); ++i) {
        // The top byte is alpha. The picture was made with 128, so 0xFF on each pixel shows that
        // it was made opaque before it was sent.
        ASSERT_EQ(decoded.GetPixels()[i] >> 24, 0xFFu) << "pixel " << i;
    }
    // B was told of the assignment.
    std::unique_ptr<CClientInterface> b = Server().LogOn(UserB());
    ASSERT_NE(b, nullptr);
    CBrixOptimizedMap messages;
    ASSERT_EQ(b->GetMessages(UserB().id, messages), 0);
    bool told = false;
    for (void* value = messages.GetFirst(); value != nullptr; value = messages.GetNext()) {
        // B may have other messages, so one that names this item is enough.
        told |= static_cast<CClientDataMessage*>(value)->ItemID == id;
    }
    messages.ResetCursor();
    // The map's records belong to the caller. They are freed after the walk is over and its cursor
    // reset.
    DeleteOwnedRecords<CClientDataMessage>(messages);
    EXPECT_TRUE(told);
}

TEST_F(ItemUpdateTest, FailuresAfterTheStoreAreReportedOnceAndTheDialogCloses) {
    LogInAs(UserA());
    const int64_t id = NewItem("Failed afterwards");
    Open(id);
    // An attachment the server no longer has, and a picture with no image.
    context_.known_attachment_ids.insert(987654321);
    CImageLayoutManagerEntry empty_picture;
    empty_picture.image_key = 777000;
    // The editor accepts the entry without a usable image, so the test reaches OK with the picture
    // still pending.
    ASSERT_TRUE(controls_->description.GetEditControl().AddPictureCopy(empty_picture, CBrixImage()));

    // The summary is stored before the failures arise, so the dialog closes in spite of them, and
    // the two prepared problems give one message between them.
    EXPECT_EQ(PressOk([](CClientDataItem& item) { item.Summary = "Stored anyway"; }),
              ItemSaveOutcome::kClose);
    EXPECT_STREQ(CBrixString(Fetch(id)->Summary).GetAnsi(), "Stored anyway");
    EXPECT_EQ(MessageTexts(), (std::vector<std::string>{"An error occurred updating the item for 'P1'."}));
}

// However many requests OK sends for one edit (the links it removes, the
// files it adds, the item), the edit is one history line and one message to
// each watcher. (A look that changes nothing is ItemLookE2E's.)
TEST_F(ItemUpdateTest, AnEditOfFilesAndLinksIsOneLineAndOneMessage) {
    LogInAs(UserA());
    // One session for B serves all rows, both to watch the items and to read the messages.
    std::unique_ptr<CClientInterface> b = Server().LogOn(UserB());
    ASSERT_NE(b, nullptr);
    // Gives the running totals for one item: its history lines, and those of B's messages that
    // name it. Both record holders free their contents when the call ends.
    const auto count = [&](int64_t id, int32_t* lines, int32_t* told) {
        COwnedRecords<CClientDataItemEditHistory> edits;
        Client().GetItemEditHistory(id, edits.list());
        *lines = edits.GetCount();
        COwnedRecords<CClientDataMessage, CBrixOptimizedMap> messages;
        b->GetMessages(UserB().id, messages.map());
        *told = 0;
        messages.ForEach([&](CClientDataMessage& m) { *told += m.ItemID == id ? 1 : 0; });
    };
    const struct {
        const char* what;
        bool add_file;
        bool unlink;
        bool new_summary;
        // The growth expected in both totals, history lines and messages alike.
        int32_t edits;
    } rows[] = {
        {"a file added", true, false, false, 1},
        {"a link removed", false, true, false, 1},
        {"a link removed, a file added and the summary changed", true, true, true, 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const int64_t id = NewItem(row.what);
        const int64_t other = NewItem(std::string(row.what) + ", linked");
        ASSERT_TRUE(Client().LinkItems(id, other));
        // B has to be watching before the edit, or there would be no message to count.
        ASSERT_EQ(WatchItem(*b, *Fetch(id), UserB().id, 0), 0);
        Open(id);
        int32_t lines = 0;
        int32_t told = 0;
        // Counted after the linking and watching, so whatever those wrote is in the starting
        // totals and drops out of the difference.
        count(id, &lines, &told);
        if (row.add_file) {
            ASSERT_TRUE(controls_->attachments.AddFile(
                CBrixString(WriteFile("one.txt", "one edit").c_str())));
        }
        if (row.unlink) {
            ASSERT_TRUE(controls_->links.GetDisplay().SelectEntryWithId(other));
            // The unlink command asks for confirmation, so the answer must be queued before the
            // command runs.
            frame_->answers.push_back(ui::IDYES);
            ASSERT_TRUE(controls_->links.OnCommand(kCommandUnlinkItems, 0));
        }
        EXPECT_EQ(PressOk([&](CClientDataItem& item) {
                      // Only the last row touches the item's own fields. In the others the
                      // callback changes nothing, so the history line has to come from the file or
                      // the link alone.
                      if (row.new_summary) item.Summary += "!";
                  }),
                  ItemSaveOutcome::kClose);
        int32_t lines_after = 0;
        int32_t told_after = 0;
        count(id, &lines_after, &told_after);
        // With all three changes in one edit, separate records for each would give a difference of
        // 3, where 1 is expected.
        EXPECT_EQ(lines_after - lines, row.edits);
        EXPECT_EQ(told_after - told, row.edits);
    }
}

}  // namespace
