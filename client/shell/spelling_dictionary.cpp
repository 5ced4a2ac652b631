/*
 * Holds lower-case words under a hash of their UTF-8 form and tells whether a word is among them.
 * The folders must be set first; LoadDictionaries then fills the map from an installed word file
 * and the user's own one. A word added later is normalized, checked, put in the map and appended
 * to the user's file, where the next load can find it. Lookups ignore case but do not cut a word
 * at punctuation as adding does.
 */
#include "client/shell/spelling_dictionary.h"

#include "foundation/files/file_interface.h"
#include "foundation/files/text_file_manager.h"
#include "platform/ui/text_case.h"

namespace {

constexpr char kDictionaryFileName[] = "dictionary.dic";
constexpr char kCustomDictionaryFileName[] = "custom.dic";

// The UTF-8 form of a text in either width.
CBrixString AsUtf8(const CBrixString& text) {
    // MakeAnsi converts in place, hence the copy. A narrow text passes through unchanged, so it
    // must already be UTF-8.
    CBrixString copy(text);
    if (copy.IsWide()) {
        copy.MakeAnsi(false);
    }
    return copy;
}

// The file is there and this user may read it.
bool OpensForReading(const CBrixString& path) {
    CFileInterface file;
    return file.OpenForQuery(path);
}

}  // namespace

// File names are appended to these folders without a separator, so each folder must end with one.
void CSpellingDictionary::SetFolders(const CBrixString& program_folder,
                                     const CBrixString& install_folder,
                                     const CBrixString& user_folder) {
    program_folder_ = program_folder;
    install_folder_ = install_folder;
    user_folder_ = user_folder;
}

// Case and width are levelled before hashing, so a wide "Word" and a narrow "word" share one key.
uint64_t CSpellingDictionary::WordKey(const CBrixString& word) {
    return AsUtf8(ui::ToLowerCase(word)).GetHash();
}

CBrixString CSpellingDictionary::GetCustomDictionaryPath() const {
    return user_folder_ + kCustomDictionaryFileName;
}

// Starts from an empty map, so words added earlier come back only through the files.
bool CSpellingDictionary::LoadDictionaries() {
    RemoveAllWords();
    words_.reserve(kBucketCount);
    CBrixString path = program_folder_ + kDictionaryFileName;
    // The install folder is tried only when the program folder's file cannot be opened; the two
    // are never merged.
    if (!OpensForReading(path)) {
        path = install_folder_ + kDictionaryFileName;
    }
    const bool installed = LoadDictionaryFile(path);
    const bool custom = LoadDictionaryFile(GetCustomDictionaryPath());
    return installed || custom;
}

// True only when the file brought a word the map did not have: a custom file that just repeats
// installed words gives false, as does one that cannot be loaded.
bool CSpellingDictionary::LoadDictionaryFile(const CBrixString& path) {
    CReadOnlyTextFileManager file;
    int result = file.LoadFile(path);
    if (result == kTextFileBinary) {
        // The detection takes UTF-8 letters outside ASCII for binary data;
        // word files are text, so their lines are taken as they stand.
        result = file.LoadFileWithoutDetection(path);
    }
    if (result != kTextFileOk) {
        return false;
    }
    bool added = false;
    for (int32_t i = 0; i < file.GetLineCount(); ++i) {
        CReadOnlyTextFileLineEntry* line = file.GetLine(i);
        if (line == nullptr) {
            continue;
        }
        CBrixString word = line->GetText();
        word.TrimLeft();
        word.TrimRight();
        if (word.IsEmpty()) {
            continue;
        }
        // WordKey lowers the key by itself; the case is lowered here for the stored text, which
        // FindDictionaryWord hands out.
        if (AddWordToDictionaryMap(ui::ToLowerCase(word))) {
            added = true;
        }
    }
    return added;
}

bool CSpellingDictionary::AddWordToDictionaryMap(const CBrixString& word) {
    if (word.IsEmpty()) {
        return false;
    }
    // An entry already under the key stays as it is, and the result is then false.
    return words_.emplace(WordKey(word), AsUtf8(word)).second;
}

bool CSpellingDictionary::IsDictionaryWord(const CBrixString& word) const {
    return FindDictionaryWord(word) != nullptr;
}

// The pointer leads into the map, so it ends with RemoveAllWords and thus with a reload.
const CBrixString* CSpellingDictionary::FindDictionaryWord(const CBrixString& word) const {
    if (word.IsEmpty()) {
        return nullptr;
    }
    auto found = words_.find(WordKey(word));
    return found == words_.end() ? nullptr : &found->second;
}

// Each mark is looked for in what the earlier cuts left, and the text ends before its first
// occurrence: "Don't" becomes "don". A mark in first place is not cut, so "'tis" stays whole and
// IsAddableDictionaryWord then refuses it.
void CSpellingDictionary::NormalizeDictionaryWord(CBrixString* word) {
    CBrixString text(*word);
    text.GetWide();  // indexes below count characters of the UTF-16 form
    for (char16_t cut : {u'/', u'\'', u'.', u',', u'-'}) {
        const int32_t at = text.FindWideChar(cut);
        if (at > 0) {
            text.Truncate(at);
        }
    }
    *word = ui::ToLowerCase(text);
}

bool CSpellingDictionary::IsAddableDictionaryWord(const CBrixString& word) {
    CBrixString text(word);
    const char16_t* units = text.GetWide();
    const int32_t length = text.GetLength();
    if (length < 1) {
        return false;
    }
    bool has_letter = false;
    for (int32_t i = 0; i < length; ++i) {
        const char16_t c = units[i];
        if ((c == u' ' && i > 0) || c == u'-' || c == u'\'' || c == u'.' || c == u',') {
            return false;
        }
        char32_t code = c;
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < length) {
            // Letters beyond 0xFFFF take two UTF-16 units and must be joined before the letter
            // test: 0xD801 0xDC00 gives 0x10000 + 0x400 + 0 = 0x10400.
            code = 0x10000 + ((c - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        }
        has_letter = has_letter || ui::IsLetterChar(code);
    }
    return has_letter;
}

// A refused word changes neither map nor file. True means the word is in the map; the result of
// the file append is not passed on.
bool CSpellingDictionary::AddDictionaryWord(const CBrixString& word) {
    CBrixString normal(word);
    NormalizeDictionaryWord(&normal);
    if (normal.IsEmpty() || !IsAddableDictionaryWord(normal) || IsDictionaryWord(normal)) {
        return false;
    }
    if (!AddWordToDictionaryMap(normal)) {
        return false;
    }
    AppendToCustomDictionary(normal);
    return true;
}

bool CSpellingDictionary::AppendToCustomDictionary(const CBrixString& word) const {
    const CBrixString path = GetCustomDictionaryPath();
    // Without a user folder the path would be a bare file name, relative to whatever directory is
    // current.
    if (user_folder_.IsEmpty()) {
        return false;
    }
    CFileInterface::EnsureFolderFor(path);  // false when the folder is there
    CFileInterface file;
    // Read access is needed as well, because the last byte is looked at before anything is
    // written.
    if (!file.Open(path, CFileInterface::kGenericRead | CFileInterface::kGenericWrite, 0,
                   CFileInterface::kOpenAlways)) {
        return false;
    }
    // A file whose last line has no line end (edited by hand) would glue the
    // new word onto its last word.
    CBrixString line;
    const int64_t size = file.GetSize();
    if (size > 0) {
        char last = 0;
        uint32_t read = 0;
        if (file.Seek(size - 1, true) && file.Read(&last, 1, &read, true) && last != '\n') {
            line = "\r\n";
        }
    }
    line += AsUtf8(word);
    line += "\r\n";
    uint32_t written = 0;
    // The look at the last byte moved the file position, so it goes back to the end first. A
    // partial write counts as a failure.
    const bool ok = file.SeekToEnd() && file.Write(line.GetAnsi(), line.GetByteLength(), &written) &&
                    written == static_cast<uint32_t>(line.GetByteLength());
    // Close stands first so that it runs even when the write failed.
    return file.Close() && ok;
}

void CSpellingDictionary::RemoveAllWords() { words_.clear(); }
