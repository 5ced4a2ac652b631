#pragma once

#include "foundation/text/brix_string.h"

class CBrixList;

// Questions and operations on files and folders. Paths follow file_paths.h.
// Each returns false on failure and never throws.

// The path is not empty and names a file or a folder.
bool PathExists(const CBrixString& path);
// The path exists and is not a folder.
bool FileExists(const CBrixString& path);

// Creates every missing folder of path, parents first. True when at least one
// folder was created (an existing path gives false).
bool CreateFolderPath(CBrixString path);

// Adds, for each pattern that TakeNextToken takes from patterns ("*.txt;*.log"),
// every file (not folder) of folder matching it, in name order, to list with
// its add-key operation: the bare name, or folder + name. A file matching two
// patterns is added twice. Matching ignores the case of ASCII letters and
// "*.*" matches every name. True when any add succeeded.
bool FindFiles(CBrixString folder, CBrixString patterns, CBrixList& list, bool names_only);

bool FolderHasSubfolders(const CBrixString& folder);
bool FolderHasFiles(const CBrixString& folder);
// False for an empty path; otherwise true when the folder holds nothing (a
// missing or unreadable folder holds nothing that could be listed).
bool IsFolderEmpty(const CBrixString& folder);

// Lets the owner write the file again (the counterpart of clearing a
// read-only attribute). False for an empty path or a failure.
bool SetArchiveAttribute(const CBrixString& path);

// Deletes the files of folder that match the pattern list (a link is deleted
// as a link). True when at least one matching file was found.
bool DeleteMatchingFiles(const CBrixString& folder, const CBrixString& patterns);
bool DeleteAllFiles(const CBrixString& folder);

// Deletes the folder with everything in it. Links inside are removed, never
// followed. True when the folder is gone.
bool DeleteFolderTree(const CBrixString& folder);

// Deletes one file (a link as a link). True when it was deleted.
bool DeleteFile(const CBrixString& path);

// Renames source over target in one step and makes the rename durable; a
// reader sees either the old or the new target, never a mix or nothing. The
// writer of source flushes it first (CFileInterface::Flush, or use
// CFileInterface::CommitReplace, which does both).
bool ReplaceFile(const CBrixString& source, const CBrixString& target);
