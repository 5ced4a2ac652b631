/*
 * Turns one backup or analysis result into a list row of three texts and a picture, and gives the
 * list its columns and pictures. The entry constructor fills texts by column number, so its 0 to 2
 * must follow the order of the column table that CreateColumns walks. The picture number depends
 * likewise on the bitmap's order, which LoadImages keeps.
 */
#include "admin/server/database_backup_result_display.h"

#include <vector>

#include "admin/resources/server_window_resource_ids.h"
#include "admin/shell/administrator_options.h"
#include "admin_protocol/catalogue_records.h"
#include "foundation/time/date_text.h"
#include "platform/ui/image_list.h"
#include "platform/ui/resources.h"

namespace {

constexpr int32_t kImageSize = 16;

// The columns, in order.
struct Column {
    int32_t title;
    int kind;
};
constexpr Column kColumns[] = {
    {IDS_COLUMN_TIMESTAMP, CColumnViewControlColumnEntry::kDate},
    {IDS_COLUMN_RESULT, CColumnViewControlColumnEntry::kText},
    {IDS_COLUMN_LOG_TEXT, CColumnViewControlColumnEntry::kText},
};

}  // namespace

CDatabaseBackupResultDisplayEntry::CDatabaseBackupResultDisplayEntry(
    const CKorvaneDataDatabaseBackupResults& result) {
    SetColumnText(0, FormatDateText(result.RecordCreationTimestamp, true, true));
    // BackupRC is read as a truth value: nonzero shows the success text and picture, 0 the failed
    // ones.
    SetColumnText(1, ui::Resources::String(result.BackupRC ? IDS_BACKUP_SUCCESSFUL
                                                           : IDS_BACKUP_FAILED));
    SetColumnText(2, result.LogText);
    SetImage(result.BackupRC ? CDatabaseBackupResultDisplay::kImageSucceeded
                             : CDatabaseBackupResultDisplay::kImageFailed);
}

int32_t CDatabaseBackupResultDisplay::GetColumnLayoutOptionId() const {
    return kAdminOptionBackupResultsColumnLayout;
}

bool CDatabaseBackupResultDisplay::CreateColumns() {
    for (const Column& column : kColumns) {
        AddColumnByStringId(column.title, column.kind);
    }
    return true;
}

bool CDatabaseBackupResultDisplay::LoadImages() {
    ui::ImageList list;
    // When the bitmap does not load, no pictures are handed over at all.
    if (!list.LoadFromBitmap(IDB_BACKUP_RESULTS, kImageSize)) {
        return false;
    }
    std::vector<QImage> images;
    for (int32_t i = 0; i < list.GetImageCount(); ++i) {
        images.push_back(list.GetImage(i));
    }
    SetRowImages(std::move(images));
    return true;
}
