// The item report's comments against the seeded server, read back with
// poppler's tools: one band per comment, page breaks before a band that
// would not fit, and no picture file left behind.

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "client/items/edit_item_comment_editor.h"
#include "client/items/item_report.h"
#include "client/shell/client_text_edit_frame.h"
#include "client/textedit/text_editor.h"
#include "desktop/pdf/testing/pdf_readers.h"
#include "foundation/images/brix_image.h"
#include "foundation/images/image_format_png.h"
#include "item_details_fixture.h"
#include "platform/ui/scripted_services.h"

namespace {

// Remembers every temporary picture file the texts asked for.
class RecordingTextFrame : public CClientTextEditFrame {
public:
    using CClientTextEditFrame::CClientTextEditFrame;
    // Leaves the choice of path to the base class and only notes it, so the files are written as
    // usual and the test can afterwards look for leftovers at the same places.
    CBrixString GetTempImagePath(const CBrixString& extension) override {
        const CBrixString path = CClientTextEditFrame::GetTempImagePath(extension);
        paths.push_back(std::string(CBrixString(path).GetAnsi()));
        return path;
    }
    std::vector<std::string> paths;
};

class ItemCommentsReportTest : public ItemDetailsTest {
protected:
    // Both editors were created on the host window, which the base TearDown destroys, so they have
    // to go first. Left to the destructor they would outlive their window.
    void TearDown() override {
        comments_.reset();
        description_.reset();
        ItemDetailsTest::TearDown();
    }

    // A comment of A on the item, with a stored picture when asked.
    void AddComment(int64_t item, const std::string& text, bool picture) {
        CClientDataComment comment;
        comment.ItemID = item;
        comment.Text = CBrixString(text.c_str());
        comment.UserID = UserA().id;
        // The three steps depend on each other: the comment must be stored to have an id for the
        // attachment, and the attachment must be stored to have an id for the comment's layout.
        // That is why the comment is updated at the end rather than added complete.
        ASSERT_EQ(Client().AddItemComment(comment), 0);
        if (!picture)
            return;
        CBrixImage image;
        ASSERT_TRUE(image.Create(60, 40));
        CClientDataItemExternalFileRef attachment;
        attachment.ItemID = item;
        attachment.CommentID = comment.ID;
        attachment.DisplayType = 1;
        attachment.DisplayFilename = "picture.png";
        // Fills both the data and its size, so neither is set by hand.
        ASSERT_TRUE(CBrixImageFormatPNG().SaveToMemory(image, attachment.Data,
                                                       attachment.OriginalFileSize));
        ASSERT_EQ(Client().AddItemAttachment(attachment, false), 0);
        // The layout begins with the id of the attachment just stored; attachment 57 gives
        // "57_0_0".
        comment.TextIL = CBrixString((std::to_string(attachment.ID) + "_0_0").c_str());
        ASSERT_EQ(Client().UpdateItemComment(comment), 0);
    }

    // Declared before the editors that keep a pointer to it. Members are destroyed in reverse
    // order, so it outlives them even without TearDown.
    RecordingTextFrame text_frame_{nullptr};
    std::unique_ptr<CClientDataItem> item_;
    std::unique_ptr<CTextEditor> description_;
    std::unique_ptr<CEditItemCommentEditor> comments_;
    QTemporaryDir folder_;
};

TEST_F(ItemCommentsReportTest, EachCommentIsABandAndABandThatWouldNotFitStartsAPage) {
    LogInAs(UserA());
    const int64_t id = NewItem("Report comments");
    const int32_t count = 9;
    for (int32_t i = 0; i < count; ++i) {
        std::string text = "Comment " + std::to_string(i);
        // Each comment has eleven lines, its title and ten more, so nine comments make 99 lines.
        // That is enough to run over a page, which the page break checks below need.
        for (int line = 0; line < 10; ++line)
            text += "\r\nline " + std::to_string(line);
        AddComment(id, text, i == 0);
    }
    item_ = Fetch(id);
    description_ = MakeDescriptionEditor(text_frame_, *item_);
    ASSERT_NE(description_, nullptr);
    comments_ = std::make_unique<CEditItemCommentEditor>();
    comments_->SetMainFrame(frame_.get());
    // The editor gets the recording frame, so the temporary path of a comment's picture ends up in
    // paths.
    comments_->SetTextEditFrame(&text_frame_);
    comments_->SetItem(item_.get());
    ASSERT_TRUE(comments_->Create(Host(), 22075));
    comments_->MoveWindow(ui::Rect{0, 0, 500, 300});
    // Needs the item set above, since that is the item whose comments are loaded. The report later
    // reads them from this editor.
    ASSERT_TRUE(comments_->LoadItemComments());
    ASSERT_EQ(comments_->GetEntryCount(), count);

    ItemReportSources sources;
    sources.frame = frame_.get();
    sources.owner = Host();
    sources.item = item_.get();
    sources.summary = item_->Summary;
    sources.description = description_.get();
    sources.comments = comments_.get();
    const std::string pdf = folder_.filePath("comments.pdf").toStdString();
    // The answer to the save dialog has to be waiting before Publish asks for a file name.
    Scripted().QueueSaveFile(QString::fromStdString(pdf));
    ASSERT_TRUE(CItemReport(sources).Publish());

    const std::string author =
        std::string(CBrixString(comments_->GetEntry(0)->GetAuthorText()).GetAnsi());
    // The PDF is read word by word, so only the first word of the author's name can be matched.
    // Without a space, find gives npos and substr keeps the whole name.
    const std::string first_word = author.substr(0, author.find(' '));
    const std::vector<pdf_readers::Word> words = pdf_readers::ReadWords(pdf);
    std::vector<pdf_readers::Word> bands;
    for (const pdf_readers::Word& word : words) {
        // The bands are looked for from the second page on. The limit on x_min accepts the word
        // only at the left margin, where the author's name stands, and not further along a line.
        if (word.page >= 2 && word.text == first_word && word.x_min < 30) {
            bands.push_back(word);
        }
    }
    // Whether the page holds text above the band (a comment's text that
    // broke onto it).
    auto text_above = [&](const pdf_readers::Word& band) {
        // Positions grow downwards, so a word is above the band when its lower edge is at or
        // before the band's upper edge.
        return std::any_of(words.begin(), words.end(), [&](const pdf_readers::Word& w) {
            return w.page == band.page && w.y_max <= band.y_min;
        });
    };
    ASSERT_EQ(static_cast<int32_t>(bands.size()), count) << "one band per comment";
    // The page height in points. The limit below comes to 842 - 70 = 772, and an author's name
    // starting lower than that would be too near the foot of the page.
    const double height = 842.0;
    for (size_t i = 0; i < bands.size(); ++i) {
        EXPECT_NEAR(bands[i].x_min, 10.0, 1.0) << i;
        // The band's top (10 above the author's cell) keeps room for it and a
        // line: 2 (g + 6) with g about 32.
        EXPECT_LT(bands[i].y_min, height - 70.0) << i;
        // Looks only at a band that is the first on its page. One that follows the rest of the
        // previous comment's text may stand lower, so it is left out, and the very first band has
        // no predecessor to compare with.
        if (i > 0 && bands[i].page != bands[i - 1].page && !text_above(bands[i])) {
            EXPECT_LT(bands[i].y_min, 40.0) << "a band's new page starts with it at its top";
        }
    }
    EXPECT_GT(bands.back().page, bands.front().page) << "the comments need more than one page";

    // The first band drawn: its fill beside the author and its grey edge above.
    const pdf_readers::Raster page = pdf_readers::Render(pdf, bands[0].page, 72);
    ASSERT_TRUE(page.ok());
    const int y = static_cast<int>((bands[0].y_min + bands[0].y_max) / 2);
    // The author's name starts near x = 10, so a pixel at 5 shows the band's fill and no part of a
    // letter.
    const uint8_t* fill = page.At(5, y);
    EXPECT_EQ(std::vector<int>(fill, fill + 3), (std::vector<int>{250, 250, 250}));
    bool edge = false;
    // Searches upwards from the top of the author's name, since the edge's exact row is not fixed.
    // With y_min at 26 it tries rows 26 to 11, and it stops before row 0.
    for (int up = static_cast<int>(bands[0].y_min); up > bands[0].y_min - 16 && up > 0; --up) {
        const uint8_t* p = page.At(300, up);
        edge |= p[0] == 150 && p[1] == 150 && p[2] == 150;
    }
    EXPECT_TRUE(edge);

    // Without at least one recorded path the loop below would check nothing and still pass.
    ASSERT_FALSE(text_frame_.paths.empty()) << "the comment's picture went through a file";
    for (const std::string& path : text_frame_.paths) {
        EXPECT_FALSE(QFile::exists(QString::fromStdString(path))) << path;
    }
}

}  // namespace
