// The item report's Questions section, read back with poppler: each
// question's band says who asked whom and is red or green, each response's
// band and text stand 50 points in.

#include <QTemporaryDir>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "client/items/edit_item_question_editor.h"
#include "client/items/item_report.h"
#include "client/shell/client_text_edit_frame.h"
#include "client/textedit/text_editor.h"
#include "desktop/pdf/testing/pdf_readers.h"
#include "item_details_fixture.h"
#include "platform/ui/scripted_services.h"

namespace {

// Writes an item's Questions section to a PDF and checks where its words stand and how its bands
// are filled. Add stores questions and responses through the client, the question editor then
// loads them, and CItemReport takes them from that editor. The report sources hold plain pointers,
// so the fixture owns the item and both editors until the file is written. The result is read
// twice, once as words with coordinates and once as pixels.
class ItemQuestionsReportTest : public ItemDetailsTest {
protected:
    void TearDown() override {
        questions_.reset();
        description_.reset();
        ItemDetailsTest::TearDown();
    }

    // The comment's ID is read only after AddItemComment, which fills it in. A target of -1 names
    // nobody. The checks are EXPECT because gtest's ASSERT macros cannot be used in a function
    // that returns a value.
    int64_t Add(int64_t item, int32_t kind, const char* text, int64_t target = -1) {
        CClientDataComment comment;
        comment.ItemID = item;
        comment.CommentType = kind;
        comment.Text = CBrixString(text);
        comment.UserID = frame_->GetLoggedInUserId();
        EXPECT_EQ(Client().AddItemComment(comment), 0);
        if (target != -1) {
            EXPECT_TRUE(Client().AddCommentTargetUser(comment.ID, target));
        }
        return comment.ID;
    }

    CClientTextEditFrame text_frame_{nullptr};
    std::unique_ptr<CClientDataItem> item_;
    std::unique_ptr<CTextEditor> description_;
    std::unique_ptr<CEditItemQuestionEditor> questions_;
    QTemporaryDir folder_;
};

TEST_F(ItemQuestionsReportTest, QuestionBandsNameAskerAndAskedAndResponsesStandIndented) {
    LogInAs(UserA());
    const int64_t id = NewItem("Report questions");
    const int64_t answered = Add(id, 1, "Answered question");
    const int64_t answer = Add(id, 2, "Indented answer");
    // The two comments are unrelated until this call puts the answer under its question, parent
    // first. Without it both questions would be open and the green band would be missing.
    ASSERT_TRUE(Client().AddCommentParentage(answered, answer));
    // Added last, so it is the newer question, and the report puts it first: index 0 below is the
    // open question, index 1 the answered one.
    Add(id, 1, "Open question", UserB().id);

    item_ = Fetch(id);
    description_ = MakeDescriptionEditor(text_frame_, *item_);
    ASSERT_NE(description_, nullptr);
    questions_ = std::make_unique<CEditItemQuestionEditor>();
    questions_->SetMainFrame(frame_.get());
    questions_->SetTextEditFrame(&text_frame_);
    questions_->SetItem(item_.get());
    ASSERT_TRUE(questions_->Create(Host(), 22082));
    questions_->MoveWindow(ui::Rect{0, 0, 500, 300});
    ASSERT_TRUE(questions_->LoadItemQuestions());
    // Two questions and one response, each an entry of its own.
    ASSERT_EQ(questions_->GetEntryCount(), 3);

    ItemReportSources sources;
    sources.frame = frame_.get();
    sources.owner = Host();
    sources.item = item_.get();
    sources.summary = item_->Summary;
    sources.description = description_.get();
    sources.questions = questions_.get();
    const std::string pdf = folder_.filePath("questions.pdf").toStdString();
    Scripted().QueueSaveFile(QString::fromStdString(pdf));
    ASSERT_TRUE(CItemReport(sources).Publish());

    const std::vector<pdf_readers::Word> words = pdf_readers::ReadWords(pdf);
    auto find_all = [&](const std::string& text) {
        std::vector<pdf_readers::Word> found;
        for (const auto& w : words)
            if (w.text == text) found.push_back(w);
        // Sorting by page and then by y puts the topmost word first, so an index stands for a
        // position in the report.
        std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
            return a.page != b.page ? a.page < b.page : a.y_min < b.y_min;
        });
        return found;
    };
    const auto asked = find_all("Asked");
    const auto asked_for = find_all("For:");
    ASSERT_EQ(asked.size(), 2u);
    ASSERT_EQ(asked_for.size(), 2u) << "the line stands when nobody is named too";
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_NEAR(asked[i].x_min, 10.0, 1.0);
        EXPECT_GT(asked_for[i].y_min, asked[i].y_max) << "Question For: below Asked By:";
    }
    const auto named = find_all(UserB().name);
    ASSERT_EQ(named.size(), 1u);
    EXPECT_NEAR(named[0].y_min, asked_for[0].y_min, 1.0) << "the open (newer) question names B";
    const auto answer_word = find_all("Indented");
    ASSERT_EQ(answer_word.size(), 1u);
    EXPECT_NEAR(answer_word[0].x_min, 60.0, 1.5) << "response texts stand 50 points in";
    // The reader splits text at spaces, so only the first word of the author can be looked up. Any
    // entry serves, since Add gives each comment the same user.
    const std::string author = std::string(CBrixString(questions_->GetEntry(0)->GetAuthorText()).GetAnsi());
    const auto authors = find_all(author.substr(0, author.find(' ')));
    // The response's header: the last author word above its text.
    auto response_author = authors.end();
    // The words run downwards, so each later match replaces the earlier one and the nearest author
    // above the answer remains. The page is compared too, because y starts again on each page.
    for (auto it = authors.begin(); it != authors.end(); ++it)
        if (it->page == answer_word[0].page && it->y_max <= answer_word[0].y_min) response_author = it;
    ASSERT_NE(response_author, authors.end());
    EXPECT_NEAR(response_author->x_min, 60.0, 1.0);

    // At 72 dots per inch one pixel is one point, so word coordinates can be used as pixel
    // positions.
    const pdf_readers::Raster page = pdf_readers::Render(pdf, asked[0].page, 72);
    ASSERT_TRUE(page.ok());
    // Samples the band at the word's middle height. The x values lie left of the text, 5 before 10
    // and 55 before 60, so no glyph colours the sample.
    auto fill_at = [&](int x, const pdf_readers::Word& w) {
        const uint8_t* p = page.At(x, static_cast<int>((w.y_min + w.y_max) / 2));
        return std::vector<int>(p, p + 3);
    };
    EXPECT_EQ(fill_at(5, asked[0]), (std::vector<int>{255, 230, 230})) << "open";
    EXPECT_EQ(fill_at(5, asked[1]), (std::vector<int>{155, 255, 155})) << "answered";
    EXPECT_EQ(fill_at(55, *response_author), (std::vector<int>{175, 255, 175})) << "response";
    EXPECT_NE(fill_at(45, *response_author), (std::vector<int>{175, 255, 175}))
        << "the response band starts 50 points in";
}

}  // namespace
