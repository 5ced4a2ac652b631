#pragma once

#include <array>
#include <cstdint>
#include <tuple>
#include <vector>

#include "client/items/attachments_control.h"
#include "client/items/item_link_editor.h"
#include "client/shell/single_filter_controls.h"
#include "client/textedit/text_editor.h"
#include "desktop/ui/client_view_header_panel.h"
#include "desktop/ui/tab_control.h"
#include "desktop/ui/time_selection_control.h"

class CAddItemDialog;
class CEditItemDialog;

// The small classes that bind the item dialogs' controls to the dialog that
// made them: each tells its owner of the user's changes.

// The tabs below the summary: a chosen tab moves the focus into its page.
class CAddItemTabManager : public CTabControl {
public:
    explicit CAddItemTabManager(CAddItemDialog* owner) : owner_(owner) {}
    void OnTabSelected(CTabControlTab* tab) override;

private:
    CAddItemDialog* owner_;
};

// A rich text of the item. It is changed while it holds other than what it
// held once the dialog loaded it: other characters, another font on one of
// them, other pictures. A letter typed and erased is no change, and neither
// is the editor's own form of the stored text (its line breaks, a
// formatting string that spells out the plain default).
class CAddItemTextEditor : public CTextEditor {
public:
    explicit CAddItemTextEditor(CAddItemDialog* owner) : owner_(owner) {}
    void OnModified() override;
    // The tab control places the editor.
    bool LayoutInParent() override { return false; }
    bool IsChanged() const { return changed_; }
    // False: what the editor holds now is what it shows unchanged.
    void SetChanged(bool changed);

private:
    // A font as it draws: face, size, bold, underline, italic, strike-out
    // and colour, whatever its id in the editor's table.
    using FontLook = std::tuple<CBrixString, int32_t, bool, bool, bool, bool, uint32_t>;
    // What the editor holds: each line's characters, bullet and rule, each
    // character's font (a character without one has the default font's),
    // and the picture layout.
    struct Held {
        std::vector<CBrixString> lines;
        std::vector<std::array<int32_t, 4>> line_marks;
        std::vector<FontLook> fonts;
        CBrixString layout;
        bool operator==(const Held& other) const = default;
    };
    Held HeldNow();

    CAddItemDialog* owner_;
    bool changed_ = false;
    Held shown_;
};

// The item's files: Delete asks the owner to remove the selected ones.
class CAddItemAttachmentsControl : public CAttachmentsControl {
public:
    explicit CAddItemAttachmentsControl(CAddItemDialog* owner) : owner_(owner) {}
    void OnDeleteKey() override;

private:
    CAddItemDialog* owner_;
};

// The due date: a chosen date re-checks the owner's OK button. It is not a
// change the Cancel question asks about.
class CAddItemDateSelection : public CTimeSelection {
public:
    explicit CAddItemDateSelection(CAddItemDialog* owner) : owner_(owner) {}
    void OnTimeSelected() override;

private:
    CAddItemDialog* owner_;
};

// The header panel of the item dialogs: the owner draws the row labels.
class CItemDialogHeaderPanel : public CClientViewHeaderPanel {
public:
    explicit CItemDialogHeaderPanel(CAddItemDialog* owner) : owner_(owner) {}
    void OnDrawLabels(ui::DC& dc) override;

private:
    CAddItemDialog* owner_;
};

class CEditItemUserFilterControlBase : public CUserFilterControl {};

// The user the item is assigned to.
class CEditItemAssignedUserFilter : public CEditItemUserFilterControlBase {
public:
    explicit CEditItemAssignedUserFilter(CEditItemDialog* owner) : owner_(owner) {}
    void OnSelectionChanged(int64_t user_id) override;

private:
    CEditItemDialog* owner_;
};

// The user who resolved the item.
class CEditItemResolutionUserFilter : public CEditItemUserFilterControlBase {
public:
    explicit CEditItemResolutionUserFilter(CEditItemDialog* owner) : owner_(owner) {}
    void OnSelectionChanged(int64_t user_id) override;

private:
    CEditItemDialog* owner_;
};
