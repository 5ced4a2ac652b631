#pragma once

#include <cstdint>
#include <vector>

#include "client/textedit/text_edit_control.h"
#include "client/textedit/text_edit_main_frame.h"
#include "client/textedit/text_edit_owner_editor.h"
#include "desktop/ui/client_native_display_control.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/scroll_bar.h"

// The window a user writes rich text in: one edit control, the editor's
// tool bar with its font-size box, two scroll bars, the read-only and Auto
// Correct states, and the editor's commands. Item, comment, question and
// template editors derive from it.
class CTextEditor : public CClientNativeDisplayControl, public CTextEditOwnerEditor {
public:
    static constexpr int32_t kEditControlId = 370;
    static constexpr int32_t kHorizontalBarId = 395;
    static constexpr int32_t kVerticalBarId = 396;
    static constexpr ui::COLORREF kBackground = 0xF4EEEE;
    // The vertical bar's range never exceeds this.
    static constexpr int32_t kMaximumScrollRange = 30000;
    static constexpr int32_t kScrollBarThickness = 17;
    static constexpr int32_t kSizeBoxWidth = 45;
    static constexpr int32_t kSizeBoxPosition = 6;  // the seventh control

    // The vertical bar's scale and range for a document height in a visible
    // height: offsets divided by the scale give positions 0..range.
    struct ScrollScale {
        int32_t maximum;  // pixels
        int32_t scale;
        int32_t range;
    };
    static ScrollScale ComputeVerticalScale(int32_t height, int32_t visible);

    CTextEditor();
    ~CTextEditor() override;

    // Set before Create: the client's main frame and an editor without tool
    // bar (previews).
    void SetMainFrame(CTextEditMainFrame* frame) { main_frame_ = frame; }
    CTextEditMainFrame* GetMainFrame() const { return main_frame_; }
    void SetNoToolBar(bool no_tool_bar) { no_tool_bar_ = no_tool_bar; }

    bool Create(ui::Window* parent, int32_t id) override;
    bool SetFontHeight(const ui::Font* font, int32_t height) override;
    ui::COLORREF GetBackgroundColour() override { return kBackground; }

    CTextEditControl& GetEditControl() { return edit_; }
    ui::ScrollBar& GetScrollBar(bool vertical) { return vertical ? vertical_bar_ : horizontal_bar_; }
    // Null without a tool bar.
    ui::ComboBox* GetSizeBox() { return size_box_.IsWindow() ? &size_box_ : nullptr; }

    // ---- Text ----
    virtual CBrixString GetText();
    virtual void SetText(const CBrixString& text);
    bool HasContent();
    void ClearDocument();
    // The document into the caller's PDF pages (CTextEditControl::RenderToPdf).
    bool RenderToPdf(CPDFInterface& pdf, platform::PdfPage*& page, platform::PdfContent*& content,
                     double& y, int32_t& page_number) {
        return edit_.RenderToPdf(pdf, page, content, y, page_number);
    }
    bool SetFocusToEditControl();

    // ---- States ----
    void SetReadOnly(bool read_only);
    bool CanEdit() const { return !read_only_; }
    bool CanInsertLine();
    bool CanFind();
    bool CanReplace();

    // ---- CTextEditOwnerEditor ----
    void UpdateScrollPositions() override;
    void UpdateScrollRanges() override;
    int32_t GetScrollMaximum(bool vertical) override;
    ui::Window* GetScrollBarWindow(bool vertical) override { return &GetScrollBar(vertical); }
    bool IsReadOnly() override { return read_only_; }
    // Tells a deriving editor's dialog that the text changed.
    void OnModified() override {}
    bool IsAutoCorrectOn() override { return auto_correct_; }
    void RefreshToolBar() override;
    void SyncSizeBox() override;
    void OnAddWordToDictionary() override;
    // The Find Text and Search and Replace Text dialogs on this editor.
    void OnFind() override;
    void OnSearchAndReplace() override;

    // ---- Commands ----
    void OnToggleAutoCorrect();
    void OnFontIncrease();
    void OnFontDecrease();
    void OnSizeBoxChanged();
    // On a line of blanks only: the Line Setup dialog, and on OK the line
    // becomes a horizontal line of the chosen width (one undo entry).
    virtual void OnHorizontalLine();
    int32_t FindSizeIndex(int32_t size) const;
    bool SelectSizeInBox(int32_t size);
    int32_t GetBoxSize();
    int32_t StepFontSize(bool up);
    int32_t GetCurrentSize() const { return current_size_; }
    const std::vector<int32_t>& GetSizes() const { return sizes_; }

    // ---- Handlers ----
    void OnPaint(ui::DC& dc) override;
    void OnSize(int32_t type, int32_t cx, int32_t cy) override;
    void OnHScroll(int32_t code, int32_t pos, ui::Window* bar) override;
    void OnVScroll(int32_t code, int32_t pos, ui::Window* bar) override;
    void OnSetFocus(ui::Window* old_focus) override;
    bool OnCommand(int32_t id, int32_t code) override;
    bool OnUpdateCommand(ui::CommandState& state) override;

    // Places the bars and the edit control in the content rectangle.
    void Layout();

private:
    bool CreateScrollBars();
    bool BuildSizeBox();
    void ApplyFontSize(int32_t size);
    bool CaretLineHasBullet();
    void RedrawAll();

    CTextEditControl edit_;
    ui::ScrollBar horizontal_bar_;
    ui::ScrollBar vertical_bar_;
    ui::ComboBox size_box_;
    std::vector<int32_t> sizes_;
    CTextEditMainFrame* main_frame_ = nullptr;
    bool updating_size_ = false;
    bool read_only_ = false;
    bool no_tool_bar_ = false;
    bool destroying_ = false;
    bool auto_correct_ = true;
    bool created_ = false;
    int32_t current_size_ = 0;
    int32_t vertical_maximum_ = 0;
    int32_t horizontal_maximum_ = 0;
};
