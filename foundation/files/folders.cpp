/*
 * Checks, creates, lists and deletes files and folders through the platform layer, reducing its
 * error numbers to true or false. MatchingFiles does the pattern work: it takes patterns one by
 * one with TakeNextToken and holds each against a fresh folder listing. FindFiles adds the outcome
 * to the caller's list, and DeleteMatchingFiles deletes it.
 */
#include "foundation/files/folders.h"

#include <vector>

#include "foundation/files/file_paths.h"
#include "foundation/files/path_conversion.h"
#include "foundation/text/brix_list.h"
#include "platform/file_system.h"
#include "platform/posix_file.h"

namespace {

void AddTrailingSeparator(CBrixString& path) {
    if (!platform::IsPathSeparator(path.GetLastChar())) {
        path.AppendAnsi("/");
    }
}

// Lists folder once; false when it cannot be read.
bool ListEntries(const CBrixString& folder, std::vector<platform::FolderEntry>* entries) {
    return !folder.IsEmpty() && platform::ListFolder(ToPathText(folder), entries) == 0;
}

// False stands both for no such entry and for a folder that could not be listed.
bool HasEntry(const CBrixString& folder, bool want_folder) {
    std::vector<platform::FolderEntry> entries;
    if (!ListEntries(folder, &entries)) {
        return false;
    }
    for (const platform::FolderEntry& entry : entries) {
        if (entry.is_folder == want_folder) {
            return true;
        }
    }
    return false;
}

// The files of folder matching each pattern of the list in turn, in name
// order per pattern: bare names or full paths.
std::vector<CBrixString> MatchingFiles(CBrixString folder, CBrixString patterns, bool names_only) {
    std::vector<CBrixString> found;
    folder = AnsiPath(folder);
    AddTrailingSeparator(folder);
    // patterns is a copy of the caller's text, and TakeNextToken shortens it on each pass.
    while (!patterns.IsEmpty()) {
        CBrixString item = TakeNextToken(patterns);
        if (item.IsEmpty()) {
            continue;
        }
        // A pattern may carry a folder of its own below folder ("sub\*.dat").
        CBrixString search_folder = folder;
        CBrixString name_pattern = item;
        // For "sub\*.dat" the folder part is "sub\", so sub is 4: the first four characters extend
        // search_folder and "*.dat" stays as the name pattern.
        int32_t sub = GetFolderPart(item).GetLength();
        if (sub > 0) {
            search_folder += item.Mid(0, sub - 1);
            name_pattern = item.Mid(sub);
        }
        std::vector<platform::FolderEntry> entries;
        if (!ListEntries(search_folder, &entries)) {
            continue;
        }
        std::string pattern_text = ToPathText(name_pattern);
        for (const platform::FolderEntry& entry : entries) {
            if (!entry.is_folder && platform::FileNameMatches(entry.name, pattern_text)) {
                CBrixString name = FromPathText(entry.name);
                // Nothing is filtered out here: a file that matches two patterns is added twice.
                found.push_back(names_only ? name : CombinePath(search_folder, name));
            }
        }
    }
    return found;
}

}  // namespace

bool PathExists(const CBrixString& path) {
    return !path.IsEmpty() && platform::PathExists(ToPathText(path));
}

bool FileExists(const CBrixString& path) {
    // A missing path is no folder either, hence the existence test first.
    return PathExists(path) && !platform::IsFolder(ToPathText(path));
}

bool CreateFolderPath(CBrixString path) {
    // False for a path that exists already: the result tells whether something was made, not
    // whether the folder is there.
    if (path.IsEmpty() || PathExists(path)) {
        return false;
    }
    path = AnsiPath(path);
    // The loop makes a folder at each separator, so without one at the end the last part would be
    // left out: "/a/b/" gives "/a" at i = 2 and "/a/b" at i = 4.
    AddTrailingSeparator(path);
    std::string text = ToPathText(path);
    bool created = false;
    for (size_t i = 0; i < text.size(); ++i) {
        // The part before a leading separator is the root: nothing to make.
        if (platform::IsPathSeparator(text[i]) && i > 0 &&
            !platform::IsPathSeparator(text[i - 1])) {
            // A level that cannot be made does not stop the loop, so true means that at least one
            // folder was made, not that the whole path now exists.
            created |= platform::MakeFolder(text.substr(0, i)) == 0;
        }
    }
    return created;
}

bool FindFiles(CBrixString folder, CBrixString patterns, CBrixList& list, bool names_only) {
    bool added = false;
    for (const CBrixString& found : MatchingFiles(folder, patterns, names_only)) {
        CBrixString key = found;
        added |= list.AddKey(&key);
    }
    return added;
}

bool FolderHasSubfolders(const CBrixString& folder) {
    return HasEntry(folder, true);
}

bool FolderHasFiles(const CBrixString& folder) {
    return HasEntry(folder, false);
}

bool IsFolderEmpty(const CBrixString& folder) {
    if (folder.IsEmpty() || FolderHasFiles(folder)) {
        return false;
    }
    return !FolderHasSubfolders(folder);
}

bool SetArchiveAttribute(const CBrixString& path) {
    return !path.IsEmpty() && platform::MakeOwnerWritable(ToPathText(path)) == 0;
}

bool DeleteMatchingFiles(const CBrixString& folder, const CBrixString& patterns) {
    if (folder.IsEmpty() || patterns.IsEmpty()) {
        return false;
    }
    std::vector<CBrixString> found = MatchingFiles(folder, patterns, false);
    for (const CBrixString& path : found) {
        SetArchiveAttribute(path);
        DeleteFile(path);
    }
    // True when files matched, even if some of them could not be deleted.
    return !found.empty();
}

bool DeleteAllFiles(const CBrixString& folder) {
    // Subfolders stay, since MatchingFiles passes over folder entries.
    return DeleteMatchingFiles(folder, "*.*");
}

bool DeleteFolderTree(const CBrixString& folder) {
    return !folder.IsEmpty() && platform::RemoveTree(ToPathText(folder)) == 0;
}

bool DeleteFile(const CBrixString& path) {
    return !path.IsEmpty() && platform::RemoveFile(ToPathText(path)) == 0;
}

// The error number is lost here; CommitReplace calls platform::ReplaceFile itself to keep it.
bool ReplaceFile(const CBrixString& source, const CBrixString& target) {
    return !source.IsEmpty() && !target.IsEmpty() &&
           platform::ReplaceFile(ToPathText(source), ToPathText(target)) == 0;
}
