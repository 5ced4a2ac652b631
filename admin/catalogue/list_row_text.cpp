/*
 * Formats a description, a count or a date as list text, working on a copy so that the record
 * keeps its own line breaks.
 */
#include "admin/catalogue/list_row_text.h"

#include "foundation/text/number_text.h"
#include "foundation/time/date_text.h"

CBrixString RowDescriptionText(const CBrixString& description) {
    CBrixString text(description);
    // The replacement has to match the string's storage; "a\r\nb" becomes "a b" either way.
    if (text.IsWide()) {
        text.ReplaceWide(u"\r", u"");
        text.ReplaceWide(u"\n", u" ");
    } else {
        text.ReplaceAnsi("\r", "");
        text.ReplaceAnsi("\n", " ");
    }
    return text;
}

CBrixString RowCountText(int64_t count) { return FormatInt64Grouped(count); }

CBrixString RowDateText(int64_t file_time) { return FormatDateText(file_time, false, false); }
