#pragma once

#include <cstdint>

#include "client/shell/selection_dialog.h"

class CClientDataMessage;
class CManageMessagesControl;

// The inbox list: one row per message, carrying the message id; image 0
// for a read message, 1 for an unread one. Unread messages stay above read
// ones on every column and in both directions. Its column widths are option
// 112; its keys, clicks and selection changes go to the owning control.
class CManageMessagesDisplay : public CSelectionList {
public:
    enum Column : int32_t {
        kTimestamp, kProduct, kItemNumber, kTopic, kMessage, kStep, kType, kOriginator
    };

    CManageMessagesDisplay();

    void SetOwnerControl(CManageMessagesControl* owner) { owner_control_ = owner; }

    // The row of a message; the topic title is the caller's (fetched once
    // per RFC row). False without a frame or when the list refused it.
    bool AddMessageRow(const CClientDataMessage& message, const CBrixString& topic);
    // The row's image from its message's read flag.
    void UpdateRowImage(CSelectionListEntry* entry, const CClientDataMessage& message);

    bool CreateColumns() override;
    bool LoadImages() override;
    void Reload() override;
    CBrixString GetPDFTitle() override;
    void OnSelectionChanged() override;
    void OnEntryActivated() override;
    void OnDeleteKey() override;
    void OnContextMenuRequested() override;

private:
    int CompareRows(void* a, void* b);

    CManageMessagesControl* owner_control_ = nullptr;
};
