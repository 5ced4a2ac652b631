#pragma once

#include <QImage>
#include <QTemporaryDir>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "client/resources/text_editor/text_editor_resources.h"
#include "client/shell/application_options.h"
#include "client/shell/spelling_dictionary.h"
#include "client/textedit/text_editor.h"
#include "desktop/ui/control_owner_frame.h"
#include "platform/ui/resources.h"
#include "platform/ui/testing/gui_harness.h"
#include "platform/ui/window_styles.h"

// The client's main frame as the editor meets it: the real word list over
// files in a scratch folder and the real options file.
class TestMainFrame : public CTextEditMainFrame, public CControlOwnerFrame {
public:
    int32_t GetDictionaryWordCount() override { return dictionary.GetDictionaryWordCount(); }
    bool IsDictionaryWord(const CBrixString& word) override {
        return dictionary.IsDictionaryWord(word);
    }
    const CBrixString* FindDictionaryWord(const CBrixString& word) override {
        return dictionary.FindDictionaryWord(word);
    }
    bool AddDictionaryWord(const CBrixString& word) override {
        return dictionary.AddDictionaryWord(word);
    }
    bool GetAutoCorrectOption() override { return options.GetAddCommentEditorFlag177(); }
    bool SetAutoCorrectOption(bool on) override {
        return options.SetAddCommentEditorFlag177(on) && options.Save();
    }
    COptions* GetOptions() override { return &options; }
    void ApplyToolBarTheme(ui::ToolBar*) override {}

    CSpellingDictionary dictionary;
    CKorvaneApplicationOptions options;
};

// A 600 x 400 editor with its tool bar in a window, its word list holding
// only "the" unless a test writes another.
class EditorTest : public ui::testing::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        ASSERT_TRUE(folder_.isValid());
        setenv("KORVANE_USER_DATA_DIR", Path("user").c_str(), 1);
        text_editor_resources::Register();
        ui::Resources::SetBitmapFolder(CBrixString(KORVANE_CLIENT_BITMAPS));
        frame_.dictionary.SetFolders(CBrixString((Path("program") + "/").c_str()),
                                     CBrixString((Path("program") + "/").c_str()),
                                     CBrixString((Path("user") + "/").c_str()));
        WriteWords("the\n");
        frame_.options.SetFileNameIn(CBrixString(), true);
    }

    void TearDown() override {
        editor_.reset();
        parent_.reset();
        unsetenv("KORVANE_USER_DATA_DIR");
        GuiTest::TearDown();
    }

    std::string Path(const std::string& relative) const {
        return folder_.path().toStdString() + "/" + relative;
    }

    void WriteWords(const std::string& words) {
        std::filesystem::create_directories(Path("program"));
        std::ofstream(Path("program/dictionary.dic"), std::ios::trunc) << words;
        frame_.dictionary.LoadDictionaries();
    }

    // Makes the editor; before it, tests may change the frame's options.
    void Open(bool read_only = false) {
        OpenEditor(ui::Rect{0, 0, 620, 440}, &parent_, &editor_);
        ASSERT_TRUE(editor_ && editor_->IsWindow());
        editor_->SetReadOnly(read_only);
        WaitForActive(parent_.get());
        editor_->SetFocusToEditControl();
        ProcessEvents(10);
    }

    // A 600 x 400 editor of the frame in a new top-level window at the
    // screen rectangle.
    void OpenEditor(const ui::Rect& screen, std::unique_ptr<ui::Window>* parent,
                    std::unique_ptr<CTextEditor>* editor) {
        *parent = std::make_unique<ui::Window>();
        ASSERT_TRUE((*parent)->CreateEx(nullptr, 0, ui::WS_VISIBLE, screen));
        *editor = std::make_unique<CTextEditor>();
        (*editor)->SetOwnerFrame(&frame_);
        (*editor)->SetMainFrame(&frame_);
        ASSERT_TRUE((*editor)->Create(parent->get(), 100));
        (*editor)->MoveWindow(ui::Rect{0, 0, 600, 400});
    }

    // A dark green PNG file of the size in the test's folder; its path.
    QString ImageFile(const std::string& name, int width, int height) {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        const QString path = QString::fromStdString(Path(name));
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }

    CTextEditControl& Control() { return editor_->GetEditControl(); }
    void TypeText(const QString& text) { Type(text, &Control()); }
    void PressKey(int qt_key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        Key(qt_key, modifiers, &Control());
    }
    // The document as UTF-8, for messages that read well.
    std::string Text() {
        CBrixString text = Control().GetText();
        return std::string(text.GetAnsi());
    }
    void SetText(const char* text) {
        Control().SetText(CBrixString(text));
        Control().PlaceCaret(0, 0);
    }
    void Caret(int32_t line, int32_t index) { Control().MoveCaret(line, index); }
    TextEditPosition CaretAt() { return Control().GetCaretPosition(); }
    CTextEditDisplayLine* DisplayLine(int32_t n) { return Control().FindDisplayLine(n); }
    // The point inside a display line at a character index (its middle).
    ui::Point PointAt(int32_t line, int32_t index) {
        const ui::Rect caret = Control().GetCaretRectangle(line, index);
        const ui::Rect next = Control().GetCaretRectangle(line, index + 1);
        return ui::Point{(caret.left + next.left) / 2, (caret.top + caret.bottom) / 2};
    }

    QTemporaryDir folder_;
    TestMainFrame frame_;
    std::unique_ptr<ui::Window> parent_;
    std::unique_ptr<CTextEditor> editor_;
};
