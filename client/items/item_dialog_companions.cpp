/*
 * Passes each control's notices on to the dialog that made it, and works out whether a rich text
 * still holds what it was loaded with. A forwarding handler does nothing without an owner. The
 * editor compares snapshots: SetChanged(false) stores one, and each later modification builds a
 * fresh one and compares the two. Until SetChanged(false) has run after loading, the comparison is
 * against an empty snapshot.
 */
#include "client/items/item_dialog_companions.h"

#include "client/items/add_item_dialog.h"
#include "client/items/edit_item_dialog.h"

void CAddItemTabManager::OnTabSelected(CTabControlTab* tab) {
    if (owner_ != nullptr) {
        owner_->OnTabSelected(tab);
    }
}

CAddItemTextEditor::Held CAddItemTextEditor::HeldNow() {
    CTextEditControl& edit = GetEditControl();
    const CTextFontManager& table = edit.GetFonts();
    // Fonts are compared by look because the same font can stand under different ids; an id the
    // table does not know counts as the default font.
    const auto look_of = [&](int64_t id) {
        const CTextFontDefinitionEntry* font = table.GetFont(id);
        if (font == nullptr)
            font = table.GetDefaultFont();
        return font == nullptr ? FontLook{}
                               : FontLook{font->face_name,
                                          font->size,
                                          font->bold,
                                          font->underline,
                                          font->italic,
                                          font->strike_out,
                                          static_cast<uint32_t>(font->colour)};
    };
    Held held;
    const int32_t count = edit.GetDocumentLineCount();
    for (int32_t line = 0; line < count; ++line) {
        const CTextEditString* text = edit.GetDocumentLineText(line);
        if (text == nullptr)
            continue;
        held.lines.push_back(*text);
        for (int32_t i = 0; i < text->GetLength(); ++i)
            held.fonts.push_back(look_of(text->GetFontId(i)));
        // The colour is copied only when the line has a rule, so without one the last slot stays
        // -1, distinct from black, which is 0.
        std::array<int32_t, 4> marks{-1, -1, -1, -1};
        ui::COLORREF colour = 0;
        edit.GetLineBullet(line, &marks[0], &marks[1]);
        if (edit.GetLineRule(line, &marks[2], &colour))
            marks[3] = static_cast<int32_t>(colour);
        held.line_marks.push_back(marks);
    }
    held.layout = edit.GetImageLayoutText();
    return held;
}

void CAddItemTextEditor::SetChanged(bool changed) {
    // Setting true leaves the old snapshot in place: after a draft is shown, editing back to the
    // loaded text clears the mark again.
    changed_ = changed;
    if (!changed)
        shown_ = HeldNow();
}

void CAddItemTextEditor::OnModified() {
    // The mark is updated before the owner is called, so an owner that asks IsChanged() sees the
    // new state, including a return to false.
    changed_ = !(HeldNow() == shown_);
    if (owner_ != nullptr) {
        owner_->OnContentChanged();
    }
}

void CAddItemAttachmentsControl::OnDeleteKey() {
    if (owner_ != nullptr) {
        owner_->RemoveSelectedAttachments();
    }
}

void CAddItemDateSelection::OnTimeSelected() {
    if (owner_ != nullptr) {
        owner_->UpdateOKButton();
    }
}

void CItemDialogHeaderPanel::OnDrawLabels(ui::DC& dc) {
    if (owner_ != nullptr) {
        owner_->DrawGroupLabels(dc);
    }
}

void CEditItemAssignedUserFilter::OnSelectionChanged(int64_t user_id) {
    if (owner_ != nullptr) {
        owner_->SetChosenAssignedUser(user_id);
    }
}

void CEditItemResolutionUserFilter::OnSelectionChanged(int64_t user_id) {
    if (owner_ != nullptr) {
        owner_->SetChosenResolvingUser(user_id);
    }
}
