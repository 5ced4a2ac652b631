#include "foundation/files/file_paths.h"

#include "foundation/files/path_conversion.h"
#include "platform/file_system.h"

namespace {

// Index of the last separator of an 8-bit path, -1 when there is none.
int32_t LastSeparator(const CBrixString& path) {
    const char* text = static_cast<const char*>(path.GetBuffer());
    for (int32_t i = path.GetLength() - 1; i >= 0; --i) {
        if (platform::IsPathSeparator(text[i])) {
            return i;
        }
    }
    return -1;
}

void DropOneTrailingSeparator(CBrixString& path) {
    if (platform::IsPathSeparator(path.GetLastChar())) {
        path.Truncate(path.GetLength() - 1);
    }
}

}  // namespace

CBrixString CombinePath(CBrixString path, const CBrixString& name) {
    path = AnsiPath(path);
    if (path.IsEmpty()) {
        return CBrixString();
    }
    if (!platform::IsPathSeparator(path.GetLastChar())) {
        path.AppendAnsi("/");
    }
    path += AnsiPath(name);
    return path;
}

CBrixString GetFileNamePart(CBrixString path) {
    path = AnsiPath(path);
    DropOneTrailingSeparator(path);
    int32_t last = LastSeparator(path);
    return last < 0 ? path : path.Mid(last + 1);
}

CBrixString GetFolderPart(CBrixString path) {
    path = AnsiPath(path);
    DropOneTrailingSeparator(path);
    int32_t last = LastSeparator(path);
    return last < 0 ? CBrixString() : path.Mid(0, last);
}

CBrixString TakeNextToken(CBrixString& list) {
    list = AnsiPath(list);
    const char* text = static_cast<const char*>(list.GetBuffer());
    int32_t length = list.GetLength();
    int32_t start = 0;
    while (start < length && (text[start] == ',' || text[start] == ';' || text[start] == ' ')) {
        ++start;
    }
    int32_t end = -1;
    const char kEnds[] = {' ', ';', ','};
    for (char separator : kEnds) {
        end = list.FindAnsiChar(separator, start);
        if (end >= 0) {
            break;
        }
    }
    CBrixString item;
    CBrixString rest;
    if (start < length) {
        if (end < 0) {
            item = list.Mid(start);
        } else {
            if (end > start) {
                item = list.Mid(start, end - 1);
            }
            if (end + 1 < length) {
                rest = list.Mid(end + 1);
            }
        }
    }
    item.ReplaceAnsi(",", " ");
    item.ReplaceAnsi(";", " ");
    item.TrimLeft();
    item.TrimRight();
    rest.TrimLeft();
    rest.TrimRight();
    list = rest;
    return item;
}
