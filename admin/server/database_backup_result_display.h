#pragma once

#include <cstdint>

#include "admin/shell/ui/admin_column_view_control.h"

class CKorvaneDataDatabaseBackupResults;

// One backup or integrity-analysis result: its time, whether it succeeded,
// and the server's log text.
class CDatabaseBackupResultDisplayEntry : public CColumnViewControlEntry {
public:
    explicit CDatabaseBackupResultDisplayEntry(const CKorvaneDataDatabaseBackupResults& result);
};

// The results list of the backup dialog: "Timestamp", "Result" and "Log
// Text", with a picture of the outcome in front of each row. Its column
// widths are kept in administrator option 162.
class CDatabaseBackupResultDisplay : public CAdminColumnViewControl {
public:
    // Pictures of bitmap 1001, numbered from 1 as the rows name them.
    enum : int32_t { kImageSucceeded = 1, kImageFailed = 2 };

    int32_t GetColumnLayoutOptionId() const override;
    bool CreateColumns() override;
    bool LoadImages() override;
};
