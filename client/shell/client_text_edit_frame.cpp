/*
 * Passes the editors' calls on to the main frame after checking that there is one, so that without
 * a frame the word list is empty, words are neither found nor added, and help requests do nothing.
 */
#include "client/shell/client_text_edit_frame.h"

#include "client/shell/main_frame.h"

int32_t CClientTextEditFrame::GetDictionaryWordCount() {
    return frame_ != nullptr ? frame_->GetDictionaryWordCount() : 0;
}

bool CClientTextEditFrame::IsDictionaryWord(const CBrixString& word) {
    return frame_ != nullptr && frame_->IsDictionaryWord(word);
}

const CBrixString* CClientTextEditFrame::FindDictionaryWord(const CBrixString& word) {
    return frame_ != nullptr ? frame_->FindDictionaryWord(word) : nullptr;
}

bool CClientTextEditFrame::AddDictionaryWord(const CBrixString& word) {
    return frame_ != nullptr && frame_->AddDictionaryWord(word);
}

// Without a frame or its options the answer is true and no stored flag is read;
// SetAutoCorrectOption returns false in the same cases, having nowhere to store the choice.
bool CClientTextEditFrame::GetAutoCorrectOption() {
    return frame_ == nullptr || frame_->GetClientOptions() == nullptr ||
           frame_->GetClientOptions()->GetAddCommentEditorFlag177();
}

bool CClientTextEditFrame::SetAutoCorrectOption(bool on) {
    return frame_ != nullptr && frame_->GetClientOptions() != nullptr &&
           frame_->GetClientOptions()->SetAddCommentEditorFlag177(on);
}

void CClientTextEditFrame::ShowHelpTopic(int32_t topic) {
    if (frame_ != nullptr) {
        frame_->ShowHelpTopic(topic);
    }
}

int32_t CClientTextEditFrame::ShowMessageBox(ui::Window* owner, const CBrixString& text,
                                             uint32_t style) {
    // Without a frame the base class shows the message.
    return frame_ != nullptr ? frame_->ShowMessageBox(owner, text, style)
                             : CTextEditMainFrame::ShowMessageBox(owner, text, style);
}
