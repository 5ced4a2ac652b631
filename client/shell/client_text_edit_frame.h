#pragma once

#include <cstdint>

#include "client/textedit/text_edit_main_frame.h"

class CMainFrame;

// What the client's rich text editors ask of the main frame: the spelling
// word list, the Auto Correct choice (option 177, on until stored) and help.
// The item dialogs and the Collaborate panel give one to their editors; an
// editor without one checks no spelling and writes no PDF.
class CClientTextEditFrame : public CTextEditMainFrame {
public:
    explicit CClientTextEditFrame(CMainFrame* frame = nullptr) : frame_(frame) {}
    void SetFrame(CMainFrame* frame) { frame_ = frame; }

    int32_t GetDictionaryWordCount() override;
    bool IsDictionaryWord(const CBrixString& word) override;
    const CBrixString* FindDictionaryWord(const CBrixString& word) override;
    bool AddDictionaryWord(const CBrixString& word) override;
    bool GetAutoCorrectOption() override;
    bool SetAutoCorrectOption(bool on) override;
    void ShowHelpTopic(int32_t topic) override;
    int32_t ShowMessageBox(ui::Window* owner, const CBrixString& text, uint32_t style) override;

private:
    CMainFrame* frame_;
};
