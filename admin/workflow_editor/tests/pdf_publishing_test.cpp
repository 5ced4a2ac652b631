/*
 * Publishes workflows and schemas as PDF through their tool bar buttons and reads the finished
 * documents back with PDF tools. SetUp saves a small drawing through the fixture's second
 * connection; a test opens it in its panel, queues the answer to the file question, presses the
 * button and checks pages, text, pictures, messages and what was opened. The file name has to be
 * queued before the press, because the press asks for it. Publishing goes through temporary
 * picture files, so several tests also count those that remain.
 */
#include <gtest/gtest.h>

#include <QString>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "admin/catalogue/manage_workflow_schema_panel.h"
#include "admin/resources/admin_resource_ids.h"
#include "admin/shell/ui/main_display.h"
#include "admin/workflow_editor/tests/editor_fixture.h"
#include "admin/workflow_editor/workflow_diagram_pdf.h"
#include "admin/workflow_editor/workflow_schema_display.h"
#include "desktop/pdf/testing/pdf_readers.h"
#include "desktop/ui/image_files.h"
#include "foundation/time/date_text.h"
#include "foundation/time/file_time.h"
#include "platform/ui/scripted_services.h"

namespace {

constexpr int32_t kPublishWorkflow = 4088;
constexpr int32_t kPublishSchema = 4098;

// WF1 (Open -> Done, Done terminal) and schema S1 with three item types.
class PdfPublishingTest : public EditorTest {
protected:
    // SaveDrawing makes the first box the entry step and the last the terminal one, and sets no
    // other kind. That is why the published text names Open and Done and gives the other three as
    // not specified.
    void SetUp() override {
        EditorTest::SetUp();
        const int64_t open = AddStep("Open");
        const int64_t done = AddStep("Done");
        const int64_t finish = AddTransition("Finish");
        wf1_ = AddWorkflow("WF1");
        ASSERT_TRUE(SaveDrawing(wf1_, {{open, {20, 20, 95, 70}}, {done, {220, 20, 295, 70}}},
                                {{open, done, finish}}));
    }
    // The JPEG writer is set for the whole program, so one replaced by a test has to be cleared or
    // the next test would use it.
    void TearDown() override {
        SetDiagramJpegWriter({});
        EditorTest::TearDown();
    }

    // The name is appended as it is, so user_folder_ must end with a separator.
    std::string PdfPath(const char* name) const { return user_folder_ + name; }

    // Publishes through the button with the name chosen (empty: cancelled).
    void PublishWorkflow(CWorkflowEditor& editor, const std::string& path) {
        // With an empty path nothing is queued, and the file question then counts as cancelled.
        if (!path.empty()) Scripted().QueueSaveFile(QString::fromStdString(path));
        Press(editor, kPublishWorkflow);
        ProcessEvents();
    }

    // Files "tempImage..." left anywhere in the user's data folder.
    int LeftPictures() const {
        int left = 0;
        for (const auto& file : std::filesystem::recursive_directory_iterator(user_folder_)) {
            // Searching backwards from position 0 can match only at the very start, so this asks
            // whether the name begins with tempImage.
            if (file.path().filename().string().rfind("tempImage", 0) == 0) ++left;
        }
        return left;
    }

    // Where page 1 places its picture: the bottom edge and the height, in
    // points, read from the uncompressed content.
    bool PicturePlace(const std::string& pdf, double* bottom, double* height) {
        const std::string out = user_folder_ + "plain.pdf";
        int status = -1;
        // The qdf form leaves the page content as plain text, without which the search below would
        // find no operators.
        pdf_readers::Run("qpdf --qdf --object-streams=disable '" + pdf + "' '" + out + "'",
                         &status);
        std::ifstream file(out, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(file)),
                               std::istreambuf_iterator<char>());
        // "w 0 0 h x y cm /Name Do": the matrix that places a picture.
        for (size_t at = text.find(" cm"); at != std::string::npos; at = text.find(" cm", at + 3)) {
            size_t next = text.find_first_not_of(" \r\n", at + 3);
            // Other matrices are passed over: only one followed by a name, as in /Im1 Do, places a
            // picture.
            if (next == std::string::npos || text[next] != '/') continue;
            const size_t line = text.find_last_of("\n", at);
            std::istringstream numbers(text.substr(line + 1, at - line - 1));
            std::vector<double> m;
            // For "200 0 0 150 36 650 cm" the numbers are 200, 0, 0, 150, 36, 650: the third from
            // the end is the height, 150, and the last is the bottom edge, 650. If the matrix
            // stands on the first line, line is npos and line + 1 wraps to 0, the start of the
            // text.
            for (double v = 0; numbers >> v;) m.push_back(v);
            if (m.size() < 6) continue;
            *height = m[m.size() - 3];
            *bottom = m[m.size() - 1];
            return true;
        }
        return false;
    }

    int64_t wf1_ = -1;
};

size_t Find(const std::string& text, const std::string& part, size_t from = 0) {
    return text.find(part, from);
}

// Follows one publish from the button to the opened document, then a cancelled one, which must
// open nothing more.
TEST_F(PdfPublishingTest, AWorkflowIsPublishedOnOnePageAndOpened) {
    CManageWorkflowPanel* panel = OpenWorkflowsPanel("WF1");
    ASSERT_NE(panel, nullptr);
    CWorkflowEditor& editor = EditorOf(*panel);
    // The temporary pictures are made where this test looks for them.
    CBrixString probe = GetTempImagePath(CBrixString(".jpg"));
    ASSERT_EQ(std::string(probe.GetAnsi()).rfind(user_folder_, 0), 0u) << probe.GetAnsi();
    // Asking for a path may already have made the file, which would then count as a left picture;
    // where there is none, remove does nothing.
    std::filesystem::remove(probe.GetAnsi());

    const std::string path = PdfPath("wf1.pdf");
    PublishWorkflow(editor, path);
    EXPECT_TRUE(frame_->messages.empty());
    ASSERT_EQ(Scripted().opened_urls.size(), 1u);
    EXPECT_EQ(Scripted().opened_urls[0].toLocalFile().toStdString(), path);

    const pdf_readers::Info info = pdf_readers::ReadInfo(path);
    EXPECT_EQ(info.pages, 1);
    EXPECT_NE(info.page_size.find("A4"), std::string::npos) << info.page_size;
    const std::string text = pdf_readers::ReadText(path);
    CBrixString today = FormatDateText(GetCurrentFileTime(), false, false);
    const std::string date = today.GetAnsi();
    // Each line is looked for after the end of the one before, so the right lines in the wrong
    // order fail. After a miss the position stays, and the remaining lines are still checked.
    size_t at = 0;
    for (const std::string& line :
         {std::string("Workflow Definition"), std::string("WF1"), date,
          std::string("Entry Step: Open"), std::string("In Progress Step: << Not Specified >>"),
          std::string("Resolved Step: << Not Specified >>"),
          std::string("Deferred Step: << Not Specified >>"), std::string("Terminal Step: Done")}) {
        const size_t found = Find(text, line, at);
        EXPECT_NE(found, std::string::npos) << "'" << line << "' in order in:\n" << text;
        if (found != std::string::npos) at = found + line.size();
    }
    const std::vector<pdf_readers::ImageRow> images = pdf_readers::ReadImages(path);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].encoding, "jpeg");
    EXPECT_EQ(LeftPictures(), 0);

    // A cancelled name leaves no picture behind either.
    PublishWorkflow(editor, "");
    EXPECT_EQ(Scripted().opened_urls.size(), 1u);
    EXPECT_EQ(LeftPictures(), 0);
}

// Where no program opens PDF documents, the user is told where the
// published file went.
TEST_F(PdfPublishingTest, APublishNothingOpensSaysWhereTheDocumentWasSaved) {
    CManageWorkflowPanel* panel = OpenWorkflowsPanel("WF1");
    ASSERT_NE(panel, nullptr);
    Scripted().SetOpenUrlResult(false);
    const std::string path = PdfPath("unopened.pdf");
    PublishWorkflow(EditorOf(*panel), path);
    ASSERT_EQ(frame_->messages.size(), 1u);
    EXPECT_EQ(frame_->messages[0].text,
              "The document was saved as '" + path +
                  "'.\n\nNo program on this computer opened it; open it from that folder with "
                  "a program that reads PDF documents.");
    EXPECT_EQ(frame_->messages[0].flags, static_cast<uint32_t>(ui::MB_ICONINFORMATION));
    // Failing to open the document does not undo the publish: the file stays where the message
    // says.
    EXPECT_TRUE(std::filesystem::is_regular_file(path));
}

TEST_F(PdfPublishingTest, APictureThatCannotBeWrittenFailsThePublish) {
    CManageWorkflowPanel* panel = OpenWorkflowsPanel("WF1");
    ASSERT_NE(panel, nullptr);
    // This writer reports failure without writing anything. The publish must then name the chosen
    // path in its message, open nothing and leave no temporary picture.
    SetDiagramJpegWriter([](const CBrixString&, int32_t, int32_t, const CBrixImage&) {
        return false;
    });
    const std::string path = PdfPath("failed.pdf");
    PublishWorkflow(EditorOf(*panel), path);
    ASSERT_EQ(frame_->messages.size(), 1u);
    EXPECT_EQ(frame_->messages[0].text, "The publish to '" + path + "' failed.");
    EXPECT_EQ(frame_->messages[0].flags, 16u);
    EXPECT_TRUE(Scripted().opened_urls.empty());
    EXPECT_EQ(LeftPictures(), 0);
}

// A picture scaled to the page's width alone could run off the bottom, so the surface is made
// three times as high as it is wide.
TEST_F(PdfPublishingTest, ATallPanesPictureEndsAboveThePagesFoot) {
    CManageWorkflowPanel* panel = OpenWorkflowsPanel("WF1");
    ASSERT_NE(panel, nullptr);
    CWorkflowEditor& editor = EditorOf(*panel);
    // The surface 300 x 900.
    const ui::Rect outer = editor.GetClientRect();
    const ui::Rect inner = editor.GetSurface().GetClientRect();
    ui::Rect place = editor.GetWindowRect();
    // MoveWindow takes a child window's place in its parent's coordinates, so the screen rectangle
    // is converted first.
    editor.GetParent()->ScreenToClient(place);
    // What the editor needs around its surface is added to the wanted size: with 320 x 640 outside
    // and 300 x 600 inside, the extra is 20 and 40, giving 320 x 940. The check after the move
    // confirms that the surface itself is 300 x 900.
    place.right = place.left + 300 + outer.Width() - inner.Width();
    place.bottom = place.top + 900 + outer.Height() - inner.Height();
    editor.MoveWindow(place);
    ProcessEvents();
    ASSERT_EQ(editor.GetSurface().GetClientRect(), (ui::Rect{0, 0, 300, 900}));

    const std::string path = PdfPath("tall.pdf");
    PublishWorkflow(editor, path);
    ASSERT_TRUE(frame_->messages.empty());
    double bottom = 0, height = 0;
    ASSERT_TRUE(PicturePlace(path, &bottom, &height));
    EXPECT_GT(height, 400) << "the picture fills the page downwards";
    // PDF heights are measured upwards from the page's foot, so a larger bottom means a higher
    // picture. Half a point is allowed for rounding.
    EXPECT_GE(bottom, 20 - 0.5) << "and ends 20 points above its foot";
}

// The published picture keeps a long step name inside its box, although
// the stored box is the 75 pixels of a new one. Read back from the page as
// poppler renders it: no dark (name) pixel lies right of the box's blue
// outline.
TEST_F(PdfPublishingTest, AStepsNameStaysInsideItsBoxOnThePage) {
    const int64_t awaiting = AddStep("Awaiting Customer Reply");
    ASSERT_TRUE(SaveDrawing(AddWorkflow("WF3"), {{awaiting, {20, 20, 95, 70}}}, {}));
    CManageWorkflowPanel* panel = OpenWorkflowsPanel("WF3");
    ASSERT_NE(panel, nullptr);
    const std::string path = PdfPath("long_name.pdf");
    PublishWorkflow(EditorOf(*panel), path);
    ASSERT_TRUE(frame_->messages.empty());
    double bottom = 0, height = 0;
    ASSERT_TRUE(PicturePlace(path, &bottom, &height));

    constexpr int kDpi = 144;
    // A PDF point is 1/72 inch, so at 144 dots per inch one point is 2 pixels.
    constexpr double kScale = kDpi / 72.0;
    const pdf_readers::Raster page = pdf_readers::Render(path, 1, kDpi);
    ASSERT_TRUE(page.ok());
    // An A4 page is 842 points high, and its rows count from the top while PDF counts from the
    // foot. Bottom 500 and height 200 give rows (842 - 700) * 2 + 1 = 285 up to (842 - 500) * 2 -
    // 1 = 683. Keeping to these rows leaves the dark text above and below the picture out of the
    // search.
    const int top_row = static_cast<int>((842 - bottom - height) * kScale) + 1;
    const int bottom_row = std::min(static_cast<int>((842 - bottom) * kScale) - 1, page.height);
    int outline_right = -1, ink_right = -1;
    for (int y = std::max(top_row, 0); y < bottom_row; ++y) {
        for (int x = 0; x < page.width; ++x) {
            const uint8_t* p = page.At(x, y);
            // The step's outline, RGB(34, 34, 255), passes this test, while its sum of 323 keeps
            // it out of the ink test below, where 250 is the limit. The same pixel is therefore
            // not taken for both.
            if (p[2] > 180 && p[0] < 120 && p[1] < 120)
                outline_right = std::max(outline_right, x);
            if (p[0] + p[1] + p[2] < 250)
                ink_right = std::max(ink_right, x);
        }
    }
    // Both start at -1, so a page without the box or the name has to be ruled out before the
    // comparison means anything.
    ASSERT_GT(outline_right, 0) << "the box is on the page";
    ASSERT_GT(ink_right, 0) << "and its name";
    EXPECT_LT(ink_right, outline_right);
}

// Three item types on two workflows must give three pages: WF1 is used twice and is not merged
// into one page. WF2 has no saved drawing, yet its page has a picture as well.
TEST_F(PdfPublishingTest, ASchemaGetsAPagePerItemType) {
    const int64_t wf2 = AddWorkflow("WF2");
    int64_t schema = -1, entry = -1;
    std::vector<int64_t> types;
    for (const char* name : {"Bug", "Task", "Epic"}) {
        CKorvaneDataItemType type;
        type.Name = CBrixString(name);
        int64_t id = -1;
        ASSERT_EQ(reader_->AddItemType(type, &id), 0);
        types.push_back(id);
    }
    ASSERT_EQ(reader_->AddWorkflowSchema("S1", "", wf1_, &schema), 0);
    ASSERT_EQ(reader_->AddItemTypeToSchema(schema, wf1_, types[0], &entry), 0);
    ASSERT_EQ(reader_->AddItemTypeToSchema(schema, wf2, types[1], &entry), 0);
    ASSERT_EQ(reader_->AddItemTypeToSchema(schema, wf1_, types[2], &entry), 0);

    CMainDisplay& display = frame_->GetMainDisplay();
    // Showing another panel first makes the schemas panel open afresh, after the records above
    // were made.
    ASSERT_TRUE(display.ShowPanel(ID_MANAGE_ITEM_TYPES));
    ASSERT_TRUE(display.ShowPanel(ID_MANAGE_WORKFLOW_SCHEMAS));
    ProcessEvents();
    auto* panel = dynamic_cast<CManageWorkflowSchemaPanel*>(display.GetCurrentPanel());
    ASSERT_NE(panel, nullptr);
    CAdminListDisplay& list = panel->GetListDisplay();
    list.DeselectAll();
    list.SelectRow(FindRow(list, "S1"));
    panel->OnListSelectionChanged();
    ProcessEvents();
    auto* pane = dynamic_cast<CWorkflowSchemaWorkflowDisplay*>(panel->GetSchemaPane());
    ASSERT_NE(pane, nullptr);
    ASSERT_EQ(pane->GetManager().GetEntries().size(), 3u);

    // An extension in capitals is the file's own: nothing is added to it.
    const std::string path = PdfPath("s1.PDF");
    Scripted().QueueSaveFile(QString::fromStdString(path));
    ui::ToolBar* bar = pane->GetToolBar();
    // Does by hand what Press does for the editor, since Press takes a CWorkflowEditor and this
    // button belongs to the schema pane.
    bar->UpdateCommands();
    ASSERT_TRUE(bar->IsButtonEnabled(kPublishSchema));
    bar->PressButton(kPublishSchema);
    ProcessEvents();
    EXPECT_TRUE(frame_->messages.empty());
    ASSERT_EQ(Scripted().opened_urls.size(), 1u);

    EXPECT_EQ(pdf_readers::ReadInfo(path).pages, 3);
    const std::vector<std::string> names = {"Bug", "Task", "Epic"};
    for (int page = 1; page <= 3; ++page) {
        const std::string text = pdf_readers::ReadText(path, page);
        // Both sides are truth values, so the heading must stand on page 1 and must be missing
        // from pages 2 and 3.
        EXPECT_EQ(text.find("Workflow Schema Definition") != std::string::npos, page == 1) << page;
        EXPECT_NE(text.find("Page " + std::to_string(page)), std::string::npos) << text;
        // Pages follow the order in which the types joined the schema; sorted by name, Epic would
        // come before Task.
        EXPECT_NE(text.find(names[page - 1]), std::string::npos) << text;
    }
    const std::vector<pdf_readers::ImageRow> images = pdf_readers::ReadImages(path);
    ASSERT_EQ(images.size(), 3u);
    // Three pictures alone could share a page; this puts exactly one on each.
    for (int page = 1; page <= 3; ++page) EXPECT_EQ(images[page - 1].page, page);
    EXPECT_EQ(LeftPictures(), 0);
}

}  // namespace
