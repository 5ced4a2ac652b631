// The preview pane against the seeded server, with a stand-in owner that
// holds records as the Manage Items panel does.

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <fstream>
#include <iterator>
#include <map>

#include "client/items/manage_items_display_owner.h"
#include "client/items/manage_items_preview_pane.h"
#include "item_details_fixture.h"

namespace {

// Records by item id, freed whenever the owner says so.
class RecordOwner : public CManageItemsDisplayOwner {
public:
    // The pointer is borrowed from the map, so it dangles once the entry is replaced or the map is
    // cleared. An id with no entry gives null, which is what the pane meets after the test empties
    // the map.
    CClientDataItem* FindItemRecord(int64_t item_id) override {
        const auto found = records.find(item_id);
        return found != records.end() ? found->second.get() : nullptr;
    }
    std::map<int64_t, std::unique_ptr<CClientDataItem>> records;
};

class PreviewPaneTest : public ItemDetailsTest {
protected:
    // The pane goes first because Open hands it a raw frame pointer and a parent window that
    // belong to the base fixture.
    void TearDown() override {
        pane_.reset();
        ItemDetailsTest::TearDown();
    }

    // Frame and owner are set before Create, so the pane has both by the time its windows exist. A
    // failed ASSERT here leaves only this helper; the test body carries on.
    void Open() {
        pane_ = std::make_unique<CManageItemsPreviewPane>();
        pane_->SetMainFrame(frame_.get());
        pane_->SetOwner(&owner_);
        ASSERT_TRUE(pane_->Create(Host(), 100));
        pane_->MoveWindow(ui::Rect{0, 0, 760, 480});
        ProcessEvents(10);
    }
    // The record as the item query gives it: no long texts.
    void Hold(int64_t item_id) {
        // Blanking Description makes the owner's record differ from the server's. If text turns up
        // in that record later, it was put there after Hold.
        auto record = Fetch(item_id);
        record->Description.Empty();
        owner_.records[item_id] = std::move(record);
    }
    std::string Text(CManageItemsPreviewPane::Tab tab) {
        return pane_->GetTextEditor(tab).GetText().GetAnsi();
    }
    bool ShowsPicture() {
        // The entry is compared with null before EndImageWalk closes the walk that
        // GetFirstImageEntry started; the pointer itself is not kept.
        CTextEditControl& control = pane_->GetTextEditor(CManageItemsPreviewPane::kDescription).GetEditControl();
        const bool shown = control.GetFirstImageEntry() != nullptr;
        control.EndImageWalk();
        return shown;
    }
    // Makes a real PNG by saving through Qt and reading the file back. Binary mode keeps the bytes
    // exact, since newline translation would corrupt the image.
    std::string PngBytes() {
        QImage image(12, 8, QImage::Format_RGB32);
        image.fill(Qt::magenta);
        const QString path = folder_.filePath("p.png");
        EXPECT_TRUE(image.save(path, "PNG"));
        std::ifstream in(path.toStdString(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    QTemporaryDir folder_;
    RecordOwner owner_;
    // Declared last, so it is destroyed before owner_, whose address it was given, even if
    // TearDown has not reset it.
    std::unique_ptr<CManageItemsPreviewPane> pane_;
};

TEST_F(PreviewPaneTest, EveryShowingReadsTheItemAgainIntoThePanesOwnCopy) {
    LogInAs(UserA());
    const int64_t item_id = NewItem("Previewed");
    Hold(item_id);
    Open();
    ASSERT_EQ(pane_->GetTabs().GetTabCount(), CManageItemsPreviewPane::kTabCount);
    EXPECT_EQ(std::string(pane_->GetTabs().GetTabCaption(CManageItemsPreviewPane::kResolution).GetAnsi()),
              "Resolution/Verification");
    ASSERT_TRUE(pane_->ShowItem(item_id));
    // Comparing addresses shows that the pane does not lean on the owner's record, which is what
    // allows the map to be cleared further down.
    EXPECT_NE(pane_->GetShownItem(), owner_.FindItemRecord(item_id)) << "a copy of its own";
    EXPECT_TRUE(pane_->GetTextEditor(CManageItemsPreviewPane::kDescription).IsReadOnly());

    // Another session writes a description with a picture.
    std::unique_ptr<CClientInterface> other = Server().LogOn(Server().c);
    ASSERT_TRUE(other);
    // The update starts from a full fetched record, so only the two description fields change when
    // the whole item is written back.
    std::unique_ptr<CClientDataItem> changed = Fetch(item_id);
    const int64_t picture = Upload(item_id, "p.png", PngBytes());
    ASSERT_NE(picture, -1);
    changed->Description = CBrixString("Now with a picture\r\nbelow");
    // The picture's id leads the entry: an upload that returned 57 would give "57_0_0".
    changed->DescriptionIL = CBrixString((std::to_string(picture) + "_0_0").c_str());
    ASSERT_EQ(other->UpdateItem(*changed, false), 0);

    // Leaving Description and coming back is what triggers the new read. The pane was filled
    // before the other session's update, so the old text would still be there without it.
    ASSERT_TRUE(pane_->SelectTab(CManageItemsPreviewPane::kHistory));
    EXPECT_GT(pane_->GetHistory().GetDisplay().GetDisplayCount(), 0);
    ASSERT_TRUE(pane_->SelectTab(CManageItemsPreviewPane::kDescription));
    EXPECT_EQ(Text(CManageItemsPreviewPane::kDescription), "Now with a picture\r\nbelow");
    EXPECT_TRUE(ShowsPicture());
    EXPECT_EQ(std::string(owner_.FindItemRecord(item_id)->Description.GetAnsi()), "Now with a picture\r\nbelow")
        << "the owner's record gets the long texts for its search";

    // The owner frees its records (a new query); the next tab still shows
    // the item, read again.
    owner_.records.clear();
    // FindItemRecord now returns null for this item, so both tab changes have to work from the id
    // the pane remembers.
    ASSERT_TRUE(pane_->SelectTab(CManageItemsPreviewPane::kStepsToReproduce));
    ASSERT_TRUE(pane_->SelectTab(CManageItemsPreviewPane::kDescription));
    EXPECT_EQ(Text(CManageItemsPreviewPane::kDescription), "Now with a picture\r\nbelow");
    ASSERT_NE(pane_->GetShownItem(), nullptr);
    EXPECT_EQ(pane_->GetShownItem()->ID, item_id);
}

TEST_F(PreviewPaneTest, CommentsAndQuestionsShowTheirAuthorsAndTexts) {
    LogInAs(UserA());
    // The counts below rest on the seed: this item has one comment, one question, one attachment
    // and one link.
    const int64_t item_id = Seed().p1_items[0];
    Hold(item_id);
    Open();
    ASSERT_TRUE(pane_->ShowItem(item_id));
    EXPECT_EQ(pane_->GetComments().GetEntryCount(), 0) << "only the current tab loads";
    ASSERT_TRUE(pane_->SelectTab(CManageItemsPreviewPane::kComments));
    CEditItemCommentEditor& comments = pane_->GetComments();
    // An ASSERT, because GetEntry(0) is dereferenced right after and needs an entry to exist.
    ASSERT_EQ(comments.GetEntryCount(), 1);
    EXPECT_EQ(std::string(comments.GetEntry(0)->GetRecord()->Text.GetAnsi()), kCommentOnlyText);
    EXPECT_EQ(std::string(CBrixString(comments.GetEntry(0)->GetAuthorText()).GetAnsi()), UserB().name);
    ASSERT_TRUE(pane_->SelectTab(CManageItemsPreviewPane::kQuestions));
    CEditItemQuestionEditor& questions = pane_->GetQuestions();
    ASSERT_EQ(questions.GetEntryCount(), 1);
    EXPECT_EQ(std::string(CBrixString(questions.GetEntry(0)->GetAuthorText()).GetAnsi()), UserA().name);
    EXPECT_EQ(questions.GetToolBar(), nullptr);
    EXPECT_TRUE(questions.IsReadOnly());
    ASSERT_TRUE(pane_->SelectTab(CManageItemsPreviewPane::kAttachments));
    EXPECT_EQ(pane_->GetAttachments().GetDisplay().GetDisplayCount(), 1);
    ASSERT_TRUE(pane_->SelectTab(CManageItemsPreviewPane::kLinks));
    EXPECT_EQ(pane_->GetLinks().GetDisplay().GetDisplayCount(), 1);
    EXPECT_EQ(pane_->GetLinks().GetToolBar(), nullptr);
    EXPECT_EQ(pane_->GetAttachments().GetToolBar(), nullptr);

    // Id -1 empties every tab.
    EXPECT_FALSE(pane_->ShowItem(-1));
    // The false from ShowItem(-1) goes with an empty pane, not with the previous item left
    // standing. Links is the current tab at this point, so the checks on comments and questions
    // show that tabs out of view are emptied too.
    EXPECT_EQ(pane_->GetShownItem(), nullptr);
    EXPECT_EQ(pane_->GetLinks().GetDisplay().GetDisplayCount(), 0);
    EXPECT_EQ(pane_->GetComments().GetEntryCount(), 0);
    EXPECT_EQ(pane_->GetQuestions().GetEntryCount(), 0);
    // Fails only when the editor reports content and its text is not empty; either one being empty
    // is enough to pass.
    EXPECT_FALSE(pane_->GetTextEditor(CManageItemsPreviewPane::kDescription).HasContent() &&
                 !Text(CManageItemsPreviewPane::kDescription).empty());
    // A tab can still be selected with no item shown; it succeeds and lists nothing.
    ASSERT_TRUE(pane_->SelectTab(CManageItemsPreviewPane::kAttachments));
    EXPECT_EQ(pane_->GetAttachments().GetDisplay().GetDisplayCount(), 0);
}

}  // namespace
