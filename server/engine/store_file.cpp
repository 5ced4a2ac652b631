#include "server/engine/store_file.h"

#include "foundation/file_interface.h"
#include "foundation/path_conversion.h"

CStoreFile::~CStoreFile() {
    Close();
}

void CStoreFile::Reset() {
    size_ = 0;
    written_ = false;
}

bool CStoreFile::Open(const CBrixString& path) {
    Close();
    int64_t size = 0;
    if (path.IsEmpty() ||
        file_.Open(ToPathText(path), platform::FileAccess::kReadWrite,
                   platform::FileCreation::kOpenExisting, false) != 0) {
        return false;
    }
    // The one time the system is asked: every later change of size is ours.
    if (file_.Size(&size) != 0) {
        file_.Close();
        return false;
    }
    size_ = size;
    return true;
}

bool CStoreFile::Create(const CBrixString& path) {
    Close();
    if (path.IsEmpty()) {
        return false;
    }
    CFileInterface::EnsureFolderFor(path);
    // An emptied file must reach the device like any written one.
    written_ = file_.Open(ToPathText(path), platform::FileAccess::kReadWrite,
                          platform::FileCreation::kCreateAlways, false) == 0;
    return written_;
}

bool CStoreFile::Close() {
    if (!file_.IsOpen()) {
        return false;
    }
    const bool synced = file_.DataSync() == 0;
    const bool closed = file_.Close() == 0;
    Reset();
    return synced && closed;
}

bool CStoreFile::ReadAt(int64_t offset, void* buffer, int64_t count) {
    if (!file_.IsOpen() || offset < 0 || count <= 0 || offset > size_ || count > size_ - offset) {
        return false;
    }
    size_t got = 0;
    return file_.ReadAt(offset, buffer, static_cast<size_t>(count), &got) == 0 &&
           got == static_cast<size_t>(count);
}

bool CStoreFile::WriteAt(int64_t offset, const void* bytes, int64_t count) {
    const Piece piece{bytes, static_cast<size_t>(count)};
    return count > 0 && WriteAt(offset, &piece, 1);
}

bool CStoreFile::WriteAt(int64_t offset, const Piece* pieces, size_t count) {
    if (!file_.IsOpen() || offset < 0) {
        return false;
    }
    size_t total = 0;
    for (size_t i = 0; i < count; ++i) {
        total += pieces[i].count;
    }
    size_t written = 0;
    const int error = file_.WriteAt(offset, pieces, count, &written);
    if (written > 0) {
        written_ = true;
        const int64_t end = offset + static_cast<int64_t>(written);
        size_ = end > size_ ? end : size_;
    }
    return error == 0 && written == total;
}

bool CStoreFile::SyncWritten() {
    if (!file_.IsOpen()) {
        return false;
    }
    if (!written_) {
        return true;
    }
    if (file_.DataSync() != 0) {
        return false;
    }
    written_ = false;
    return true;
}
