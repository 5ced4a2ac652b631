// The item dialogs' drafts: what a lost connection kept the user from
// saving, kept and offered again.

#include "client/items/add_item_dialog.h"
#include "client/shell/main_frame.h"
#include "client/shell/rich_text_parts.h"

namespace item_dialog_drafts {

// A draft holds whether the summary changed and the summary, then for each
// rich text whether it changed, its text, formatting and picture layout.
constexpr size_t kSummaryParts = 2;
constexpr size_t kEditorParts = 4;

CBrixString Flag(bool on) { return CBrixString(on ? "1" : "0"); }
bool IsSet(const CBrixString& flag) { return flag == "1"; }

}  // namespace item_dialog_drafts

bool CAddItemDialog::OnConnectionLost() {
    KeepDraft();
    return CClientResizableDialog::OnConnectionLost();
}

CTextDrafts::Key CAddItemDialog::GetDraftKey() const {
    return {CTextDrafts::Key::Kind::kNewItem, copy_source_ != nullptr ? copy_source_->ID : -1, -1};
}

bool CAddItemDialog::KeepDraft() {
    if (frame_ == nullptr || !IsWindow()) {
        return false;
    }
    const CBrixString summary = summary_.GetText();
    const bool summary_changed = summary != opened_summary_;
    bool typed = summary_changed;
    std::vector<CBrixString> texts = {item_dialog_drafts::Flag(summary_changed), summary};
    for (CAddItemTextEditor* editor : GetDraftEditors()) {
        typed = typed || editor->IsChanged();
        const RichTextParts parts = TakeRichTextParts(*editor);
        texts.insert(texts.end(),
                     {item_dialog_drafts::Flag(editor->IsChanged()), parts.text, parts.formatting, parts.layout});
    }
    return typed && frame_->GetDrafts().Save(GetDraftKey(), texts);
}

bool CAddItemDialog::OfferDraft() {
    opened_summary_ = summary_.GetText();
    std::vector<CBrixString> texts;
    if (frame_ == nullptr || !frame_->OfferDraft(this, GetDraftKey(), &texts)) {
        return false;
    }
    const std::vector<CAddItemTextEditor*> editors = GetDraftEditors();
    namespace draft = item_dialog_drafts;
    if (texts.size() != draft::kSummaryParts + draft::kEditorParts * editors.size()) {
        return false;
    }
    if (draft::IsSet(texts[0])) {
        summary_.SetText(texts[1]);
    }
    // Pictures the layout names are the stored ones of the item (or of the
    // copy's source).
    const int64_t owner = copy_source_ != nullptr ? copy_source_->ID : item_.ID;
    for (size_t i = 0; i < editors.size(); ++i) {
        const CBrixString* part = &texts[draft::kSummaryParts + draft::kEditorParts * i];
        if (draft::IsSet(part[0])) {
            ShowRichTextParts(*editors[i], RichTextParts{part[1], part[2], part[3]}, owner, -1);
            editors[i]->SetChanged(true);
        }
    }
    OnContentChanged();
    return true;
}
