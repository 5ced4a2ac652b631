#pragma once

#include <cstdint>

#include "client/shell/filter_selector_control.h"

// A selector whose criterion is one id (-1: none), shown as its cached name;
// the name is empty while the id is none or not cached. The owner reads the
// id directly.
class CSingleFilterControl : public CFilterSelectorControl {
public:
    using CFilterSelectorControl::CFilterSelectorControl;

    int64_t GetSelectedId() const { return id_; }
    bool UpdateText() override;
    // Stores the id, rebuilds the text and repaints.
    bool SetSelectedId(int64_t id);

protected:
    virtual const CBrixString* FindName(int64_t id) const = 0;

    int64_t id_ = -1;
};

// One user (the Select User dialog). OK without a choice selects none;
// Cancel changes nothing and reports nothing.
class CUserFilterControl : public CSingleFilterControl {
public:
    CUserFilterControl();
    bool SetSelectedUser(int64_t id) { return SetSelectedId(id); }
    int64_t GetSelectedUser() const { return id_; }
    virtual void OnSelectionChanged(int64_t /*user_id*/) {}
    void ChooseSelection() override;

protected:
    const CBrixString* FindName(int64_t id) const override;
    // The dialog; true on OK with the chosen user (-1 for none).
    virtual bool RunSelectionDialog(int64_t* user_id);
};

// One sprint (the Select Sprint dialog), without a tooltip. The owner hears
// the sprint id whenever the dialog closes, OK or Cancel.
class CSprintFilterControl : public CSingleFilterControl {
public:
    CSprintFilterControl();
    bool SetSelectedSprint(int64_t id) { return SetSelectedId(id); }
    int64_t GetSelectedSprint() const { return id_; }
    virtual void OnSelectionChanged(int64_t /*sprint_id*/) {}
    void ChooseSelection() override;

protected:
    const CBrixString* FindName(int64_t id) const override;
    // The dialog; true on OK with the chosen sprint (-1 when cleared).
    virtual bool RunSelectionDialog(int64_t* sprint_id);
};
