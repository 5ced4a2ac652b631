#include "client/shell/text_drafts.h"

#include <cinttypes>
#include <cstdio>
#include <memory>

#include "foundation/files/file_paths.h"
#include "foundation/files/folders.h"
#include "foundation/files/program_folders.h"
#include "foundation/options/encrypted_file.h"
#include "foundation/options/md5_checksum.h"
#include "foundation/text/vl_string_manager.h"

namespace text_drafts {

// The first record of every draft file: what the file is, and its format.
constexpr char kDraftTag[] = "KorvaneDraft 1";

const char* KindName(CTextDrafts::Key::Kind kind) {
    switch (kind) {
    case CTextDrafts::Key::Kind::kNewItem: return "new-item";
    case CTextDrafts::Key::Kind::kItem: return "item";
    case CTextDrafts::Key::Kind::kItemComment: return "item-comment";
    case CTextDrafts::Key::Kind::kTopic: return "topic";
    case CTextDrafts::Key::Kind::kTopicComment: return "topic-comment";
    }
    return "other";
}

}  // namespace text_drafts

CTextDrafts::CTextDrafts(CBrixString folder) : folder_(std::move(folder)) {
    if (folder_.IsEmpty()) {
        const CBrixString user_folder = GetUserAppDataFolder();
        if (!user_folder.IsEmpty()) {
            folder_ = CombinePath(user_folder, CBrixString("Drafts"));
        }
    }
}

void CTextDrafts::SetOwner(const CBrixString& server, const CBrixString& user) {
    owner_folder_.Empty();
    if (folder_.IsEmpty() || user.IsEmpty()) {
        return;
    }
    // Names of any characters make one folder name of fixed letters.
    CBrixString owner = server + "\n" + user;
    owner.MakeAnsi(false);
    CMD5ChecksumCalculator digest;
    if (digest.Calculate(owner.GetAnsi(), owner.GetByteLength(), false)) {
        owner_folder_ = CombinePath(folder_, digest.GetDigestText()) + "/";
    }
}

CBrixString CTextDrafts::PathOf(const Key& key) const {
    char name[128];
    std::snprintf(name, sizeof name, "%s-%" PRId64 "-%" PRId64 "-%" PRId32 ".draft",
                  text_drafts::KindName(key.kind), key.id, key.comment_id, key.dialog);
    return CombinePath(owner_folder_, CBrixString(name));
}

bool CTextDrafts::Save(const Key& key, const std::vector<CBrixString>& texts) {
    if (!HasOwner()) {
        return false;
    }
    const CBrixString tag(text_drafts::kDraftTag);
    int64_t size = CVLStringManager::GetRecordSize(tag);
    for (const CBrixString& text : texts) {
        size += CVLStringManager::GetRecordSize(text);
    }
    if (size > INT32_MAX) {
        return false;
    }
    std::unique_ptr<uint8_t[]> payload(new uint8_t[size]());
    CVLStringManager writer;
    writer.SetCursor(payload.get(), payload.get() + size);
    writer.WriteString(tag);
    for (const CBrixString& text : texts) {
        writer.WriteString(text);
    }
    if (writer.HasError()) {
        return false;
    }
    const int32_t length = static_cast<int32_t>(writer.GetCursor() - payload.get());
    CreateFolderPath(owner_folder_);
    CEncryptedFile file;
    return file.WriteFile(PathOf(key), payload.get(), length);
}

bool CTextDrafts::Take(const Key& key, std::vector<CBrixString>* texts) {
    if (!Has(key)) {
        return false;
    }
    const CBrixString path = PathOf(key);
    CEncryptedFile file;
    unsigned char* payload = nullptr;
    int32_t length = 0;
    const bool read = file.ReadFile(path, &payload, &length);
    // A draft is offered once; one that cannot be read goes too.
    DeleteFile(path);
    if (!read) {
        return false;
    }
    CVLStringManager reader;
    reader.SetCursor(static_cast<const void*>(payload), payload + length);
    CBrixString tag;
    std::vector<CBrixString> found;
    bool sound = reader.ReadString(tag) && tag == text_drafts::kDraftTag;
    while (sound && reader.GetCursor() < payload + length) {
        CBrixString text;
        reader.ReadString(text);
        sound = !reader.HasError();
        found.push_back(text);
    }
    file.FreeBuffer(payload);
    if (!sound) {
        return false;
    }
    *texts = std::move(found);
    return true;
}

bool CTextDrafts::Has(const Key& key) const { return HasOwner() && FileExists(PathOf(key)); }
