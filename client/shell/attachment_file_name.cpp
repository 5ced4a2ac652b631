/*
 * Walks the wide form of a name once, moving a start mark past each separator, and returns what
 * follows the last one if it is usable.
 */
#include "client/shell/attachment_file_name.h"

CBrixString GetAttachmentSaveName(const CBrixString& name) {
    CBrixString wide(name);
    wide.MakeWide();
    const char16_t* text = wide.GetWide();
    const int32_t length = wide.GetLength();
    int32_t start = 0;
    for (int32_t i = 0; i < length; ++i) {
        if (text[i] == u'\0') {
            return CBrixString();
        }
        // For "a/b\c" start becomes 2, then 4, leaving "c".
        if (text[i] == u'/' || text[i] == u'\\') {
            start = i + 1;
        }
    }
    CBrixString last = wide.Mid(start);
    if (last.IsEmpty() || last == "." || last == "..") {
        return CBrixString();
    }
    return last;
}
