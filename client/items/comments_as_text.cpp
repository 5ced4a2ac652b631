/*
 * Fetches an item's comments one kind after another and joins them into a single text, in the
 * order of the kinds given and of the map's cursor.
 */
#include "client/items/comments_as_text.h"

#include <memory>

#include "client/shell/main_frame.h"
#include "client_protocol/client_activity_records.h"
#include "client_protocol/client_interface.h"
#include "foundation/text/brix_optimized_map.h"
#include "foundation/time/date_text.h"

CBrixString ReadCommentsAsText(CMainFrame& frame, int64_t item_id, const std::vector<int32_t>& kinds,
                               bool* any) {
    CBrixString text;
    *any = false;
    for (int32_t kind : kinds) {
        CBrixOptimizedMap comments;
        frame.GetClientInterface()->GetItemComments(item_id, -1, comments, kind);
        for (void* value = comments.GetFirst(); value != nullptr; value = comments.GetNext()) {
            // Takes ownership, so each record is freed at the end of its pass.
            std::unique_ptr<CClientDataComment> comment(static_cast<CClientDataComment*>(value));
            const CClientDataUser* author = frame.FindUser(comment->UserID);
            // The flag spans all kinds, so the blank line also separates the last comment of one
            // kind from the first of the next.
            if (*any) {
                text.AppendAnsi("\r\n\r\n");
            }
            text += author != nullptr ? author->FullName : CBrixString();
            text.AppendAnsi(", ");
            text += FormatDateText(comment->RecordCreationTimestamp, true, false);
            text.AppendAnsi("\r\n");
            text += comment->Text;
            *any = true;
        }
        // The map's pointers now refer to deleted records and are dropped.
        comments.ResetCursor();
        comments.RemoveAll();
    }
    return text;
}
