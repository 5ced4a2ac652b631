/*
 * Moves a rich text between the editor, a three-part record and a draft's list of texts. Both
 * draft functions rely on the same order: text, formatting, layout.
 */
#include "client/shell/rich_text_parts.h"

#include "client/textedit/text_editor.h"

RichTextParts TakeRichTextParts(CTextEditor& editor) {
    CTextEditControl& control = editor.GetEditControl();
    return {editor.GetText(), control.GetFormattingString(), control.GetStoredImageLayoutText()};
}

void ShowRichTextParts(CTextEditor& editor, const RichTextParts& parts, int64_t first_owner,
                       int64_t second_owner) {
    CTextEditControl& control = editor.GetEditControl();
    editor.SetText(parts.text);
    control.LoadImages(first_owner, second_owner, parts.layout);
    // Formatting is applied after the text and pictures are in place, and an empty string is not
    // passed on.
    if (!parts.formatting.IsEmpty()) {
        control.SetFormattingString(parts.formatting);
    }
    editor.UpdateScrollRanges();
    editor.UpdateScrollPositions();
    editor.Invalidate();
}

std::vector<CBrixString> RichTextDraftTexts(const RichTextParts& parts) {
    return {parts.text, parts.formatting, parts.layout};
}

bool RichTextFromDraftTexts(const std::vector<CBrixString>& texts, RichTextParts* parts) {
    // Checked before indexing; on a mismatch the caller's parts stay unchanged.
    if (texts.size() != 3) {
        return false;
    }
    *parts = RichTextParts{texts[0], texts[1], texts[2]};
    return true;
}
