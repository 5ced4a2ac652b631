#pragma once

#include <cstdint>
#include <string>

#include "client/textedit/text_edit_selection_manager.h"
#include "desktop/ui/client_non_resizable_dialog.h"
#include "platform/ui/button.h"
#include "platform/ui/edit.h"

class COptions;
class CTextEditor;

// "Find Text": finds the text of its box in the editor's document, forwards
// (Next) or backwards (Previous), one display line at a time; a match never
// spans two display lines. The last find text and the window's place are
// kept in the client options.
class CTextEditorFindDialog : public CClientNonResizableDialog {
public:
    static constexpr int32_t kPositionOption = 141;
    static constexpr int32_t kFindTextOption = 142;

    explicit CTextEditorFindDialog(int32_t template_id = 0, ui::Window* owner = nullptr);

    // The editor to search; its frames give options, help and messages.
    void SetEditor(CTextEditor* editor);

    bool OnInitDialog() override;
    bool OnCommand(int32_t id, int32_t code) override;
    void OnCancel() override;
    void OnHelp() override;

    virtual void OnNext();
    virtual void OnPrevious();
    // A text edited or the case box clicked: the last match no longer counts.
    virtual void OnTextChanged();
    virtual void UpdateButtons();
    virtual void SavePosition();
    virtual void RestorePosition();

    // Where a search starts: the selection's end (forwards) or start
    // (backwards), else the caret; the selection is cleared.
    bool GetSearchStart(bool forward, TextEditPosition* start, bool* from_selection);
    // Selects the next (previous) match; false when there is none.
    bool FindNext();
    bool FindPrevious();
    bool ShowFindResult(bool found);
    static std::string MakeLineKey(int32_t number, int32_t index_in_line);
    CBrixString GetFindText();

    ui::Edit& GetFindEdit() { return find_edit_; }
    ui::Button& GetButton(int32_t id);

    CBrixString find_text;
    bool found_before = false;

protected:
    bool HasFrame() const { return options_ != nullptr; }
    bool Find(bool forward);
    // Next or Previous: stores the find text, searches, tells a failure.
    void OnSearch(bool forward);
    void ShowFailure();

    CTextEditor* editor_ = nullptr;
    COptions* options_ = nullptr;
    int32_t help_topic_;
    int32_t position_option_ = kPositionOption;
    ui::Button next_;
    ui::Button previous_;
    ui::Button case_sensitive_;
    ui::Edit find_edit_;
};
