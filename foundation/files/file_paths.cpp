/*
 * Takes path and list texts apart and joins them. Most functions first pass their text through
 * AnsiPath, because LastSeparator and TakeNextToken read the buffer as 8-bit characters.
 * IsPathInsideFolder instead has SplitAbsolutePath cut both paths into parts and compares those
 * byte for byte, so case counts.
 */
#include "foundation/files/file_paths.h"

#include <string>
#include <vector>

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

// The parts of an absolute path, or false when the path is relative or
// steps up with "..". Empty and "." parts drop out.
bool SplitAbsolutePath(const CBrixString& path, std::vector<std::string>* parts) {
    std::string text = ToPathText(path);
    // NULs at the end are dropped here; one further in makes the loop below return false.
    while (!text.empty() && text.back() == '\0') {
        text.pop_back();
    }
    if (text.empty() || !platform::IsPathSeparator(text[0])) {
        return false;
    }
    parts->clear();
    std::string part;
    for (size_t i = 0; i <= text.size(); ++i) {
        // A separator is supplied after the last character so that the last part is stored too:
        // for "/a/b" the step at i = 4 adds "b".
        const char c = i < text.size() ? text[i] : '/';
        if (c == '\0' || c == '\r' || c == '\n') {
            return false;
        }
        if (!platform::IsPathSeparator(c)) {
            part.push_back(c);
            continue;
        }
        if (part == "..") {
            return false;
        }
        if (!part.empty() && part != ".") {
            parts->push_back(part);
        }
        part.clear();
    }
    return true;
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
    // The second argument of Mid is the index of the last character kept, so the separator stays:
    // for "/a/b" last is 2 and the result is "/a/".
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
    // The order is one of priority, not of position: in "a;b c" the blank wins over the earlier
    // ";", so the item "a;b" becomes "a b" and "c" is left in the list.
    const char kEnds[] = {' ', ';', ','};
    for (char separator : kEnds) {
        end = list.FindAnsiChar(separator, start);
        if (end >= 0) {
            break;
        }
    }
    CBrixString item;
    CBrixString rest;
    // A list of nothing but separators skips this, leaving item and rest empty, so a caller that
    // loops until the list is empty comes to an end.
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

bool IsPathInsideFolder(const CBrixString& path, const CBrixString& folder) {
    std::vector<std::string> parts;
    std::vector<std::string> folder_parts;
    if (!SplitAbsolutePath(path, &parts) || !SplitAbsolutePath(folder, &folder_parts) ||
        folder_parts.size() >= parts.size()) {
        // With no more parts than the folder, path cannot lie strictly inside it. The test also
        // keeps parts[i] in range below.
        return false;
    }
    for (size_t i = 0; i < folder_parts.size(); ++i) {
        if (folder_parts[i] != parts[i]) {
            return false;
        }
    }
    return true;
}
