#pragma once

#include <cstdint>
#include <vector>

#include "foundation/text/brix_string.h"

class CTextEditor;

// A rich text as the plain parts records and drafts carry: its text, its
// formatting string and the layout of the pictures the server holds.
struct RichTextParts {
    CBrixString text;
    CBrixString formatting;
    CBrixString layout;
};

// The editor's text in parts; pictures not uploaded yet are left out of the
// layout (they have no attachment to name).
RichTextParts TakeRichTextParts(CTextEditor& editor);

// Shows the parts in the editor: the text, its pictures downloaded as
// attachments of the owners (an item, or a topic; -1 for none), then the
// formatting.
void ShowRichTextParts(CTextEditor& editor, const RichTextParts& parts, int64_t first_owner,
                       int64_t second_owner);

// The parts as the texts of a draft, and back; false when the texts are
// not those of one rich text.
std::vector<CBrixString> RichTextDraftTexts(const RichTextParts& parts);
bool RichTextFromDraftTexts(const std::vector<CBrixString>& texts, RichTextParts* parts);
