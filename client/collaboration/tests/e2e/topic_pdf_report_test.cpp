// Publishing a topic: the real editors write the PDF, poppler's tools read
// it back. The frame is not logged in: publishing needs no server.

#include <QDir>
#include <algorithm>
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "client/collaboration/comment_editor.h"
#include "client/collaboration/topic_pdf_report.h"
#include "client/testing/client_frame_fixture.h"
#include "client/textedit/text_edit_main_frame.h"
#include "client/textedit/text_editor.h"
#include "client_protocol/client_activity_records.h"
#include "client_protocol/client_conversation_records.h"
#include "desktop/pdf/testing/pdf_readers.h"
#include "foundation/time/date_text.h"
#include "foundation/time/file_time.h"
#include "platform/ui/scripted_services.h"
#include "platform/ui/window_styles.h"

namespace {

// What the editors need of a frame to write PDF: no word list.
class PlainTextEditFrame : public CTextEditMainFrame {
public:
    int32_t GetDictionaryWordCount() override { return 0; }
    // Every word counts as known although the word count is 0, so the editors have no unknown
    // words to deal with.
    bool IsDictionaryWord(const CBrixString&) override { return true; }
    const CBrixString* FindDictionaryWord(const CBrixString&) override { return nullptr; }
    bool AddDictionaryWord(const CBrixString&) override { return false; }
    bool GetAutoCorrectOption() override { return false; }
    bool SetAutoCorrectOption(bool) override { return true; }
};

// Works on a copy because the argument is const; the std::string is complete before that copy is
// destroyed.
std::string Narrow(const CBrixString& text) { return CBrixString(text).GetAnsi(); }

}  // namespace

// Puts a real text editor and a real comment editor in one host window and publishes topic 42 from
// them. Publish queues the chosen path, runs the report and returns the path, and the static
// helpers then measure the finished file.
class TopicPdfReport : public ClientFrameTest {
protected:
    void SetUp() override {
        ClientFrameTest::SetUp();
        ASSERT_TRUE(folder_.isValid());
        CreateFrameFor("");
        host_ = std::make_unique<ui::Window>();
        ASSERT_TRUE(host_->CreateEx(nullptr, 0, ui::WS_VISIBLE, ui::Rect{40, 40, 1040, 640}));
        topic_.ID = 42;
        topic_.Title = "Quarterly Roadmap";
        // The editors get their frames, and the comment editor its topic, before Create, so these
        // are in place while the windows are made.
        document_.SetMainFrame(&text_frame_);
        ASSERT_TRUE(document_.Create(host_.get(), 101));
        // At 400 the editor is narrower than the smallest page, 595, so page width stays at A4
        // unless a test widens the editor.
        document_.MoveWindow(ui::Rect{0, 0, 400, 300});
        comments_.SetMainFrame(frame_.get());
        comments_.SetTextEditFrame(&text_frame_);
        comments_.SetConversationDocument(&topic_);
        ASSERT_TRUE(comments_.Create(host_.get(), 102));
        comments_.MoveWindow(ui::Rect{0, 300, 400, 600});
    }
    // The editors are children of host_ and go first. The base class comes last, because comments_
    // holds a pointer to the frame.
    void TearDown() override {
        comments_.DestroyWindow();
        document_.DestroyWindow();
        host_.reset();
        ClientFrameTest::TearDown();
    }

    void AddComment(const std::string& text) {
        auto record = std::make_unique<CClientDataComment>();
        record->Text = CBrixString(text.c_str());
        record->ConversationDocumentID = topic_.ID;
        record->UserID = 7;
        record->RecordCreationTimestamp = GetCurrentFileTime();
        // Ids follow the number of entries, 900 then 901, and stay distinct as long as comments
        // are only added.
        record->ID = 900 + comments_.GetEntryCount();
        // The editor takes ownership of the record.
        ASSERT_TRUE(comments_.AddEntryForRecord(std::move(record)));
        comments_.LayoutEntries();
    }

    // Publishes to name in the test's folder; the path.
    std::string Publish(const std::string& name, bool expect_success = true) {
        const std::string path = folder_.filePath(QString::fromStdString(name)).toStdString();
        // The answer must be queued before publishing, because the report asks for the file name
        // while it runs.
        Scripted().QueueSaveFile(QString::fromStdString(path));
        TopicPdfSources sources;
        sources.frame = frame_.get();
        sources.owner = host_.get();
        sources.topic = &topic_;
        sources.document = &document_;
        sources.comments = &comments_;
        // A non-fatal check, so the path is returned after a failure too and the caller can look
        // at what was left behind.
        EXPECT_EQ(PublishTopicToPdf(sources), expect_success);
        return path;
    }

    static void PageSize(const std::string& pdf, double* width, double* height) {
        // Text such as "595 x 842" yields the two numbers; text that does not match leaves the
        // caller's values alone.
        std::sscanf(pdf_readers::ReadInfo(pdf).page_size.c_str(), "%lf x %lf", width, height);
    }
    static std::vector<pdf_readers::Word> WordsOn(const std::string& pdf, int page) {
        std::vector<pdf_readers::Word> words;
        for (const pdf_readers::Word& w : pdf_readers::ReadWords(pdf)) {
            if (w.page == page) words.push_back(w);
        }
        return words;
    }
    // The horizontal centre of the line of words starting with first.
    static double LineCentre(const std::vector<pdf_readers::Word>& words, const std::string& first) {
        for (size_t i = 0; i < words.size(); ++i) {
            if (words[i].text != first) continue;
            double right = words[i].x_max;
            // Words belong to the line while their lower edges lie within 1 point of the first
            // word's. A line running from 200 to 395 has its centre at 297.5, the middle of a page
            // 595 wide.
            for (size_t j = i + 1; j < words.size() && std::fabs(words[j].y_max - words[i].y_max) < 1.0; ++j) {
                right = words[j].x_max;
            }
            return (words[i].x_min + right) / 2.0;
        }
        // Far from any page's centre, so a missing word fails the caller's comparison.
        return -1.0;
    }
    // Every page carries "Page n" with its own number.
    static void ExpectPageNumbers(const std::string& pdf) {
        const int pages = pdf_readers::ReadInfo(pdf).pages;
        for (int page = 1; page <= pages; ++page) {
            EXPECT_NE(pdf_readers::ReadText(pdf, page).find("Page " + std::to_string(page)), std::string::npos)
                << "page " << page;
        }
    }

    QTemporaryDir folder_;
    // Declared before the editors that point to it, so it is destroyed after them.
    PlainTextEditFrame text_frame_;
    std::unique_ptr<ui::Window> host_;
    CClientDataConversationDocument topic_;
    CTextEditor document_;
    CCommentEditor comments_;
};

TEST_F(TopicPdfReport, ATopicWithoutCommentsIsOneA4PageWithItsCentredTitleAndDate) {
    document_.SetText("The plan for the next quarter.");
    const std::string pdf = Publish("plan.pdf");

    double width = 0, height = 0;
    PageSize(pdf, &width, &height);
    EXPECT_EQ(width, 595.0) << "a narrow editor still gives A4";
    // The height is a product of 595 and a rounded proportion, hence the small tolerance.
    EXPECT_NEAR(height, 842.0, 0.01);
    EXPECT_EQ(pdf_readers::ReadInfo(pdf).pages, 1);
    const std::string text = pdf_readers::ReadText(pdf);
    EXPECT_NE(text.find("The plan for the next quarter."), std::string::npos);
    EXPECT_EQ(text.find("Comments"), std::string::npos);
    ExpectPageNumbers(pdf);

    const std::vector<pdf_readers::Word> words = WordsOn(pdf, 1);
    EXPECT_NEAR(LineCentre(words, "Quarterly"), width / 2.0, 1.0);
    const std::string date = Narrow(FormatDateText(GetCurrentFileTime(), false, false));
    EXPECT_NE(text.find(date), std::string::npos);
    // The date's first word finds its line; a date without spaces is used whole.
    EXPECT_NEAR(LineCentre(words, date.substr(0, date.find(' '))), width / 2.0, 1.0);

    ASSERT_EQ(Scripted().opened_urls.size(), 1u);
    EXPECT_EQ(Scripted().opened_urls[0].toLocalFile().toStdString(), pdf);
    // The report is written under a temporary name first, so the finished PDF must be the sole
    // file in the folder.
    EXPECT_EQ(QDir(folder_.path()).entryList(QDir::Files), QStringList{"plan.pdf"}) << "no temporary file left";
}

TEST_F(TopicPdfReport, CommentsStartANewPageUnderTheirBandAndAWideEditorWidensEveryPage) {
    document_.MoveWindow(ui::Rect{0, 0, 900, 300});
    document_.SetText("Body of the topic.");
    AddComment("First remark on the plan.");
    AddComment("Second remark.");
    const std::string pdf = Publish("with-comments.pdf");

    double width = 0, height = 0;
    PageSize(pdf, &width, &height);
    // The page takes the inner width of the edit control, which can be less than the 900 given to
    // the editor, so the exact value is read from the control.
    EXPECT_EQ(width, document_.GetEditControl().GetClientRect().Width());
    EXPECT_GT(width, 850.0);
    // Height grows with width: a page 880 wide is about 1245.3 high.
    EXPECT_NEAR(height, width * 1.4151260504201681, 0.01);
    // The topic's short text fits on page 1, and the comments open page 2 despite the room left.
    ASSERT_EQ(pdf_readers::ReadInfo(pdf).pages, 2);
    EXPECT_EQ(pdf_readers::ReadText(pdf, 1).find("Comments"), std::string::npos);
    const std::string second = pdf_readers::ReadText(pdf, 2);
    EXPECT_NE(second.find("Comments"), std::string::npos);
    EXPECT_NE(second.find("First remark on the plan."), std::string::npos);
    EXPECT_NE(second.find("Second remark."), std::string::npos);
    ExpectPageNumbers(pdf);

    // The band's colour beside its centred heading.
    const std::vector<pdf_readers::Word> words = WordsOn(pdf, 2);
    const auto heading = std::find_if(words.begin(), words.end(),
                                      [](const pdf_readers::Word& w) { return w.text == "Comments"; });
    ASSERT_NE(heading, words.end());
    EXPECT_NEAR((heading->x_min + heading->x_max) / 2.0, width / 2.0, 1.0);
    // At 72 dots per inch one pixel is one point, so the word positions serve directly as pixel
    // positions.
    const pdf_readers::Raster page = pdf_readers::Render(pdf, 2, 72);
    ASSERT_TRUE(page.ok());
    // The band spans the page and the heading is centred, so 20 pixels from the left there is band
    // and no lettering.
    const uint8_t* band = page.At(20, static_cast<int>((heading->y_min + heading->y_max) / 2.0));
    EXPECT_EQ(band[0], 203);
    EXPECT_EQ(band[1], 240);
    EXPECT_EQ(band[2], 249);
}

TEST_F(TopicPdfReport, AnUnwritablePathShowsTheFailureAndLeavesNoFile) {
    document_.SetText("Never written.");
    // A folder already holds the name "taken.pdf", so the last step, replacing the target, fails.
    // The other path fails earlier, as its folder does not exist and no temporary file can be
    // made.
    ASSERT_TRUE(QDir(folder_.path()).mkdir("taken.pdf"));
    for (const std::string& name : {std::string("missing/plan.pdf"), std::string("taken.pdf")}) {
        SCOPED_TRACE(name);
        frame_->messages.clear();
        const std::string path = Publish(name, false);
        ASSERT_EQ(frame_->messages.size(), 1u);
        EXPECT_EQ(frame_->messages[0].text, "The publish of '" + path + "' failed.");
        // Lists files only, so the folder "taken.pdf" does not count, while a leftover temporary
        // file would.
        EXPECT_TRUE(QDir(folder_.path()).entryList(QDir::Files).isEmpty()) << "no part-written file";
        EXPECT_TRUE(Scripted().opened_urls.empty());
    }
}

TEST_F(TopicPdfReport, CancellingTheFileChooserWritesNothing) {
    // No save path is queued, so the chooser comes back empty, which the report takes as a cancel.
    TopicPdfSources sources;
    sources.frame = frame_.get();
    sources.topic = &topic_;
    sources.document = &document_;
    EXPECT_FALSE(PublishTopicToPdf(sources));
    // A cancel is silent, unlike a failed write, which shows a message.
    EXPECT_TRUE(frame_->messages.empty());
    EXPECT_TRUE(Scripted().opened_urls.empty());
}
