/*
 * Opens, reads, writes and atomically replaces files on top of platform::PosixFile. The platform
 * calls hand back 0 or an error number, and Store turns that into true or false while keeping the
 * number for GetLastError. Close zeroes the counts and that number, so an error must be read
 * before closing. Whole-file writes chain these methods: CreateUnique makes a temporary file
 * beside the target, Write fills it in pieces, and CommitReplace flushes, closes and renames it.
 */
#include "foundation/files/file_interface.h"

#include <cerrno>

#include "foundation/files/file_paths.h"
#include "foundation/files/folders.h"
#include "foundation/files/path_conversion.h"

namespace {

// Other bits are ignored. With neither bit set the result is kNone, which OpenForQuery relies on.
platform::FileAccess AccessOf(uint32_t access) {
    bool read = (access & CFileInterface::kGenericRead) != 0;
    bool write = (access & CFileInterface::kGenericWrite) != 0;
    if (read && write) {
        return platform::FileAccess::kReadWrite;
    }
    if (write) {
        return platform::FileAccess::kWrite;
    }
    return read ? platform::FileAccess::kRead : platform::FileAccess::kNone;
}

bool CreationOf(uint32_t disposition, platform::FileCreation* creation) {
    switch (disposition) {
        case CFileInterface::kCreateNew:
            *creation = platform::FileCreation::kCreateNew;
            return true;
        case CFileInterface::kCreateAlways:
            *creation = platform::FileCreation::kCreateAlways;
            return true;
        case CFileInterface::kOpenExisting:
            *creation = platform::FileCreation::kOpenExisting;
            return true;
        case CFileInterface::kOpenAlways:
            *creation = platform::FileCreation::kOpenAlways;
            return true;
        case CFileInterface::kTruncateExisting:
            *creation = platform::FileCreation::kTruncateExisting;
            return true;
    }
    // *creation is left unset here, so Open must not use it and reports EINVAL instead.
    return false;
}

}  // namespace

CFileInterface::~CFileInterface() {
    file_.Close();
}

// Success stores 0 and so wipes an earlier failure: the kept number belongs to the latest call
// that got this far.
bool CFileInterface::Store(int error) {
    last_error_ = static_cast<uint32_t>(error);
    return error == 0;
}

bool CFileInterface::Open(const CBrixString& path, uint32_t access, uint32_t share,
                          uint32_t disposition) {
    (void)share;
    Close();
    if (path.IsEmpty()) {
        return false;
    }
    // Stored before the file is opened, so after a failed open GetPath names the file that was
    // tried.
    path_ = path;
    platform::FileCreation creation;
    if (!CreationOf(disposition, &creation)) {
        return Store(EINVAL);
    }
    return Store(file_.Open(ToPathText(path), AccessOf(access), creation, private_));
}

bool CFileInterface::OpenForRead(const CBrixString& path) {
    return Open(path, kGenericRead, kShareRead, kOpenExisting);
}

bool CFileInterface::OpenForReadWrite(const CBrixString& path) {
    return Open(path, kGenericRead | kGenericWrite, 0, kOpenExisting);
}

bool CFileInterface::CreateNew(const CBrixString& path) {
    // The result is ignored because false also means that the folder was there already; a folder
    // still missing makes Open fail.
    EnsureFolderFor(path);
    return Open(path, kGenericRead | kGenericWrite, 0, kCreateAlways);
}

bool CFileInterface::OpenForQuery(const CBrixString& path) {
    return Open(path, 0, kShareRead, kOpenExisting);
}

bool CFileInterface::CreateUnique(const CBrixString& folder, const CBrixString& prefix,
                                  const CBrixString& extension) {
    Close();
    if (folder.IsEmpty()) {
        return false;
    }
    std::string created;
    if (!Store(file_.CreateUnique(ToPathText(folder), ToPathText(prefix), ToPathText(extension),
                                  private_, &created))) {
        return false;
    }
    path_ = FromPathText(created);
    return true;
}

bool CFileInterface::Close() {
    // The error number of the close shrinks to the result, as last_error_ is zeroed below. path_
    // and private_ stay as they are.
    bool closed = IsOpen() && file_.Close() == 0;
    bytes_read_ = 0;
    bytes_written_ = 0;
    last_error_ = 0;
    return closed;
}

bool CFileInterface::Read(void* buffer, int32_t count, uint32_t* bytes_read, bool exact) {
    if (buffer == nullptr || count <= 0 || !IsOpen()) {
        return false;
    }
    size_t got = 0;
    int error = file_.Read(buffer, static_cast<size_t>(count), &got);
    Store(error);
    bytes_read_ += got;
    if (bytes_read != nullptr) {
        *bytes_read = static_cast<uint32_t>(got);
    }
    if (error != 0) {
        return false;
    }
    // With 10 bytes left and a count of 16, got is 10: false with exact, true without. At the end
    // of the file got is 0 and both give false, but the last error is 0, which tells the end from
    // a failure.
    return exact ? got == static_cast<size_t>(count) : got > 0;
}

bool CFileInterface::Write(const void* buffer, int32_t count, uint32_t* bytes_written) {
    if (buffer == nullptr || count <= 0 || !IsOpen()) {
        return false;
    }
    size_t written = 0;
    int error = file_.Write(buffer, static_cast<size_t>(count), &written);
    Store(error);
    bytes_written_ += written;
    if (bytes_written != nullptr) {
        *bytes_written = static_cast<uint32_t>(written);
    }
    return error == 0 && written == static_cast<size_t>(count);
}

bool CFileInterface::SeekToStart() {
    return IsOpen() && Store(file_.Seek(0, platform::SeekOrigin::kStart, nullptr));
}

bool CFileInterface::SeekToEnd() {
    return IsOpen() && Store(file_.Seek(0, platform::SeekOrigin::kEnd, nullptr));
}

bool CFileInterface::Seek(int64_t offset, bool from_start) {
    if (offset < 0 || !IsOpen()) {
        return false;
    }
    platform::SeekOrigin origin =
        from_start ? platform::SeekOrigin::kStart : platform::SeekOrigin::kEnd;
    return Store(file_.Seek(offset, origin, nullptr));
}

int64_t CFileInterface::GetPosition() {
    int64_t position = 0;
    if (!IsOpen() || !Store(file_.Seek(0, platform::SeekOrigin::kCurrent, &position))) {
        return 0;
    }
    return position;
}

int64_t CFileInterface::GetSize() {
    int64_t size = 0;
    if (!IsOpen() || !Store(file_.Size(&size))) {
        return 0;
    }
    return size;
}

bool CFileInterface::Flush() {
    return IsOpen() && Store(file_.Sync());
}

bool CFileInterface::CommitReplace(const CBrixString& target) {
    if (!IsOpen()) {
        return false;
    }
    CBrixString temporary = path_;
    // The flush must precede the rename: otherwise the new name could reach the device ahead of
    // the data, and a crash could leave an incomplete target.
    int error = file_.Sync();
    // Called on file_ directly, since Close would lose the error number. It runs even when the
    // flush failed, and the earlier error wins.
    int close_error = file_.Close();
    if (error == 0) {
        error = close_error;
    }
    if (error == 0 && target.IsEmpty()) {
        error = EINVAL;
    }
    if (error == 0) {
        error = platform::ReplaceFile(ToPathText(temporary), ToPathText(target));
    }
    bytes_read_ = 0;
    bytes_written_ = 0;
    if (error != 0) {
        // The result is ignored so that the error reported is that of the step that failed. path_
        // keeps the temporary name.
        DeleteFile(temporary);
        return Store(error);
    }
    path_ = target;
    return Store(0);
}

bool CFileInterface::EnsureFolderFor(const CBrixString& path) {
    if (path.IsEmpty()) {
        return false;
    }
    CBrixString folder = GetFolderPart(path);
    return !folder.IsEmpty() && !PathExists(folder) && CreateFolderPath(folder);
}

bool WriteFileAtomically(const CBrixString& path, const void* data, int64_t length,
                         bool owner_only) {
    if (path.IsEmpty()) {
        return false;
    }
    CFileInterface::EnsureFolderFor(path);
    return WriteFileAtomicallyInFolder(path, data, length, owner_only) == 0;
}

uint32_t WriteFileAtomicallyInFolder(const CBrixString& path, const void* data, int64_t length,
                                     bool owner_only) {
    if (path.IsEmpty() || length < 0 || (data == nullptr && length > 0)) {
        return EINVAL;
    }
    CBrixString folder = GetFolderPart(path);
    if (folder.IsEmpty()) {
        // A bare name has no folder part. The temporary then goes into the current folder, beside
        // the target, because a rename cannot cross file systems.
        folder = "./";
    }
    CFileInterface file;
    // Must come before CreateUnique, which passes the flag on as it makes the file.
    file.SetPrivate(owner_only);
    CBrixString prefix = GetFileNamePart(path);
    prefix.AppendAnsi(".");
    // A step that fails without an error number of its own still fails.
    const auto failure = [&file] { return file.GetLastError() != 0 ? file.GetLastError() : EIO; };
    if (!file.CreateUnique(folder, prefix, ".tmp")) {
        return failure();
    }
    const auto* bytes = static_cast<const char*>(data);
    const int32_t kChunk = 1 << 30;
    while (length > 0) {
        // Write takes a 32-bit count, so pieces are at most 1 GiB: 2.5 GiB goes out as 1, 1 and
        // 0.5. A length of 0 skips the loop and commits an empty file.
        int32_t piece = length > kChunk ? kChunk : static_cast<int32_t>(length);
        if (!file.Write(bytes, piece, nullptr)) {
            // Taken before Close, which zeroes the last error.
            const uint32_t error = failure();
            CBrixString temporary = file.GetPath();
            file.Close();
            DeleteFile(temporary);
            return error;
        }
        bytes += piece;
        length -= piece;
    }
    // No cleanup is needed here: CommitReplace deletes the temporary file itself when a step
    // fails.
    return file.CommitReplace(path) ? 0 : failure();
}
