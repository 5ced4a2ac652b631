#pragma once

class CClientDataItemFilter;

// The item list as the saved-filter dialogs see it (the Manage Items panel):
// the filter its header shows, to be saved under a name, and its count of
// saved filters, to be read again once one was added.
class CItemFilterPanel {
public:
    virtual ~CItemFilterPanel() = default;

    // Builds the filter of the header's selections into filter (a record
    // of the caller's); false when there is none to save.
    virtual bool BuildItemFilter(CClientDataItemFilter* filter) = 0;
    // Reads the number of the user's saved filters again (request 262).
    virtual void RefreshSavedFilterCount() = 0;
};
