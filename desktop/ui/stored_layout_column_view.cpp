/*
 * Adds saved column widths and a find dialog to the column list. Saving turns the widths into one
 * comma-separated text and restoring reads it back by position, both through the virtual
 * SetColumnLayout and GetColumnLayout, so a subclass decides where the text lives. Automatic
 * sizing tries the stored text first and fits the columns when nothing could be applied. A divider
 * drag and Ctrl+W are the two events here that store widths.
 */
#include "desktop/ui/stored_layout_column_view.h"

#include <string>

#include "foundation/text/number_text.h"
#include "platform/ui/input_state.h"
#include "platform/ui/key_codes.h"
#include "platform/ui/services.h"
#include "platform/ui/text.h"

// The resources are kept by reference, so they must outlive the control.
CStoredLayoutColumnViewControl::CStoredLayoutColumnViewControl(
    const FindDialogResources& find_resources)
    : find_resources_(find_resources) {}

bool CStoredLayoutColumnViewControl::GetColumnLayout(CBrixString* text) {
    text->Empty();
    return false;
}

bool CStoredLayoutColumnViewControl::SetColumnLayout(const CBrixString&) { return false; }

int32_t CStoredLayoutColumnViewControl::ShowListMessage(const CBrixString& text, uint32_t flags) {
    return ui::Services::Current().ShowMessageBox(this, ui::ToQString(text), QString(), flags);
}

void CStoredLayoutColumnViewControl::ShowFindDialog() {
    CFindDialog dialog(find_resources_, this, GetTopLevel());
    // On the frame's list of open dialogs: a lost connection closes it.
    dialog.SetFrame(GetDialogFrame());
    dialog.DoModal();
    ClearFindHit();
    UpdateScrollBars(false);
    Invalidate();
}

bool CStoredLayoutColumnViewControl::SaveColumnLayout() {
    const int32_t count = GetColumnCount();
    if (count < 1) {
        return false;
    }
    std::string text;
    for (int32_t column = 0; column < count; ++column) {
        int32_t width = GetColumnWidth(column);
        // With widths 120, -1, 80 and a substitute of 50 the text is "120,50,80"; with the
        // substitute at 0 it is "120,-1,80".
        if (width < 0 && negative_width_stored_as_ != 0) {
            width = negative_width_stored_as_;
        }
        if (column > 0) {
            text += ',';
        }
        text += std::to_string(width);
    }
    return SetColumnLayout(CBrixString(text.c_str()));
}

bool CStoredLayoutColumnViewControl::RestoreColumnLayout() {
    const int32_t count = GetColumnCount();
    CBrixString stored;
    if (count < 1 || !GetColumnLayout(&stored) || stored.IsEmpty()) {
        return false;
    }
    stored.MakeAnsi();
    const std::string text(stored.GetAnsi());
    SetRedraw(false);
    bool applied = false;
    size_t at = 0;
    // Widths go to columns by position. For "120,80" and three columns, the second pass ends with
    // at = 7, past the size of 6, so the third column keeps its width; surplus widths are ignored.
    for (int32_t column = 0; column < count && at <= text.size(); ++column) {
        size_t comma = text.find(',', at);
        if (comma == std::string::npos) {
            comma = text.size();
        }
        int32_t width = 0;
        // A piece that does not scan leaves its column alone, and the next piece still goes to the
        // next column.
        if (ScanInt32(CBrixString(text.substr(at, comma - at).c_str()), &width)) {
            SetColumnWidth(column, width);
            applied = true;
        }
        at = comma + 1;
    }
    SetRedraw(true);
    RelayoutColumns();
    Invalidate();
    return applied;
}

bool CStoredLayoutColumnViewControl::ResetColumnLayout() {
    if (GetColumnCount() < 1) {
        return false;
    }
    Lock();
    // The base version is named on purpose: the override below would restore the stored widths
    // instead of fitting.
    CColumnViewControl::AutoSizeColumns();
    UpdateScrollBars(false);
    const bool saved = SaveColumnLayout();
    Unlock();
    Invalidate();
    return saved;
}

bool CStoredLayoutColumnViewControl::AutoSizeColumns() {
    // False here means that stored widths were applied and no fitting took place.
    if (GetColumnCount() > 0 && RestoreColumnLayout()) {
        return false;
    }
    return CColumnViewControl::AutoSizeColumns();
}

// Only the user's own widths are kept: a relayout also follows the list's
// size, a fit or a panel's fixed column, and storing those would keep the
// next fit from ever running.
void CStoredLayoutColumnViewControl::OnColumnDragged(int32_t) {
    Lock();
    SaveColumnLayout();
    Unlock();
}

void CStoredLayoutColumnViewControl::OnKeyDown(uint32_t key, uint32_t repeat, uint32_t flags) {
    if (IsInputEnabled() && ui::IsControlKeyDown()) {
        if (key == 'F') {
            ShowFindDialog();
            return;
        }
        if (key == 'W') {
            // Unlike Ctrl+F, this key goes on to the base handler as well.
            ResetColumnLayout();
        }
    }
    CColumnViewControl::OnKeyDown(key, repeat, flags);
}
