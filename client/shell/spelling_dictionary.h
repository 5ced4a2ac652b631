#pragma once

#include <cstdint>
#include <unordered_map>

#include "foundation/text/brix_string.h"

// The client's word list for spelling: the word file installed with the
// program ("dictionary.dic") and the user's own ("custom.dic"), loaded into
// one hash map. The main frame owns one and answers the editors through it.
//
// A word's key is the CRC-64 of its lower-cased UTF-8 form, so a word is
// found whether it is held in 8-bit or UTF-16 text and in whatever case.
// Lookups compare keys only, never texts. Every stored word is lower case.
class CSpellingDictionary {
public:
    static constexpr size_t kBucketCount = 200003;

    CSpellingDictionary() = default;
    CSpellingDictionary(const CSpellingDictionary&) = delete;
    CSpellingDictionary& operator=(const CSpellingDictionary&) = delete;

    // Where the files are: the program's folder, the installation folder
    // (tried when the program's folder has no word file) and the per-user
    // folder that holds "custom.dic". Folder texts end with a separator.
    void SetFolders(const CBrixString& program_folder, const CBrixString& install_folder,
                    const CBrixString& user_folder);

    // Empties the map and loads both files; true when either added a word.
    bool LoadDictionaries();
    // Adds every non-empty line of a file, lower-cased; true when at least
    // one word was new. False when the file is missing or unreadable.
    bool LoadDictionaryFile(const CBrixString& path);
    // False for an empty word; otherwise whether its key is in the map.
    bool IsDictionaryWord(const CBrixString& word) const;
    // The stored word of the word's key; null when there is none.
    const CBrixString* FindDictionaryWord(const CBrixString& word) const;
    // Normalises the word, then enters it when it is addable and new, and
    // appends it with CR LF to "custom.dic" (a file that cannot be written
    // leaves the word in the map only). True when the word was entered.
    bool AddDictionaryWord(const CBrixString& word);
    // Cuts the word before the first "/", "'", ".", "," and "-" in turn (each
    // only where it stands past the first character), then lower-cases it.
    static void NormalizeDictionaryWord(CBrixString* word);
    // False for an empty word, a blank after the first character, any of
    // "-", "'", "." and ",", or a word without a letter.
    static bool IsAddableDictionaryWord(const CBrixString& word);
    // False for an empty word or one whose key is known; otherwise entered.
    bool AddWordToDictionaryMap(const CBrixString& word);
    int32_t GetDictionaryWordCount() const { return static_cast<int32_t>(words_.size()); }
    // Forgets every word (the frame does so at close).
    void RemoveAllWords();

    // The key of a word in any width and case.
    static uint64_t WordKey(const CBrixString& word);
    CBrixString GetCustomDictionaryPath() const;

private:
    bool AppendToCustomDictionary(const CBrixString& word) const;

    CBrixString program_folder_;
    CBrixString install_folder_;
    CBrixString user_folder_;
    std::unordered_map<uint64_t, CBrixString> words_;
};
