// Where a conversation group lies in the tree, and the word matching of the
// conversation search.

#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_set>

#include "server/productdb/server_records.h"
#include "server/requests/server_database_interface.h"

// Fills ids from the group upwards: for 9 under 4 under 1, the result is 9, 4, 1. True means that
// the id was not -1; it does not prove that the group is stored.
bool CKorvaneServerDatabaseInterface::GetConversationGroupPath(int64_t group_id,
                                                               std::vector<int64_t>& ids) {
    ids.clear();
    if (group_id == -1) {
        return false;
    }
    ids.push_back(group_id);
    std::unordered_set<int64_t> visited{group_id};
    for (int64_t current = group_id;;) {
        CKorvaneDataConversationGroup group;
        // The insert comes last, so a parent is marked only when it is a real step up. It also
        // ends a ring: with 5 under 7 and 7 under 5, ids becomes 5, 7 and the walk stops.
        if (!GetDatabase().GetConversationGroup(current, group) || group.ParentGroupID == -1 ||
            !visited.insert(group.ParentGroupID).second) {
            break;
        }
        current = group.ParentGroupID;
        ids.push_back(current);
    }
    return true;
}

// Builds the path from groups the caller has already loaded, without asking the database. An
// unknown group gives an empty text, and a parent absent from the map cuts the path off above its
// child.
CBrixString CKorvaneServerDatabaseInterface::GetConversationGroupPathText(CBrixOptimizedMap& groups,
                                                                          int64_t group_id) {
    std::vector<const CKorvaneDataConversationGroup*> chain;
    std::unordered_set<int64_t> visited;
    for (int64_t current = group_id; current != -1 && visited.insert(current).second;) {
        const auto* group =
            static_cast<const CKorvaneDataConversationGroup*>(groups.Lookup(current));
        if (group == nullptr) {
            break;
        }
        // The chain holds pointers into the caller's map, so the map must stay unchanged until the
        // text is built.
        chain.push_back(group);
        current = group->ParentGroupID;
    }
    CBrixString text;
    // The chain runs from the group up, so it is read backwards to put the top group first, as in
    // Top\Middle\Leaf.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (it != chain.rbegin()) {
            text.AppendAnsi("\\");
        }
        text.Append((*it)->Name);
    }
    return text;
}

bool CKorvaneServerDatabaseInterface::GetGroupAndChildIDs(int64_t group_id,
                                                          std::set<int64_t>& ids) {
    ids.clear();
    if (group_id == -1) {
        return false;
    }
    ids.insert(group_id);
    CBrixOptimizedMap children;
    GetDatabase().GetChildConversationGroupIDs(group_id, children);
    for (void* v = children.GetFirst(); v != nullptr; v = children.GetNext()) {
        // The id is copied out of the map before RemoveAllAndFreeValues frees the value behind it.
        ids.insert(*static_cast<int64_t*>(v));
    }
    children.RemoveAllAndFreeValues();
    return !ids.empty();
}

namespace {

// Characters the search takes for blanks between words.
constexpr const char kWordBreaks[] = ".,?!#@$%^&*()[]<>/\\-_=+|~`";

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

}  // namespace

// Splits a text into words: "red, blue-green" becomes "red", "blue" and "green". False means that
// no word was left.
bool CKorvaneServerDatabaseInterface::SplitSearchWords(const CBrixString& text,
                                                       std::vector<CBrixString>& words) {
    words.clear();
    CBrixString copy = text;
    // The conversion alters the string it is called on, so it works on a copy.
    copy.MakeAnsi(false);
    const char* ansi = copy.GetAnsi();
    std::string line = ansi != nullptr ? ansi : "";
    std::replace_if(
        line.begin(), line.end(),
        [](char c) {
            return c != '\0' && std::string_view(kWordBreaks).find(c) != std::string_view::npos;
        },
        ' ');
    size_t at = 0;
    while (at < line.size()) {
        // Without a further blank, find gives npos, which min turns into the end of the line.
        const size_t end = std::min(line.find(' ', at), line.size());
        size_t first = at;
        size_t last = end;
        while (first < last && IsBlank(line[first])) {
            ++first;
        }
        while (last > first && IsBlank(line[last - 1])) {
            --last;
        }
        // Two blanks in a row, as after a comma, give an empty piece, which is dropped.
        if (last > first) {
            words.emplace_back(line.substr(first, last - first).c_str());
        }
        at = end + 1;
    }
    return !words.empty();
}

bool CKorvaneServerDatabaseInterface::MatchesSearchText(
    const CBrixString& text, const CBrixString& search_text,
    const std::vector<CBrixString>& search_words, bool case_sensitive, bool whole_phrase,
    bool any_word) {
    if (search_text.IsEmpty()) {
        return true;
    }
    if (text.IsEmpty()) {
        return false;
    }
    if (whole_phrase) {
        // The phrase is looked for as typed, punctuation included, and may begin or end inside a
        // word.
        return (case_sensitive ? text.Find(search_text) : text.FindNoCase(search_text)) >= 0;
    }
    if (search_words.empty()) {
        return false;
    }
    std::vector<CBrixString> text_words;
    SplitSearchWords(text, text_words);
    size_t counted = 0;
    for (const CBrixString& word : search_words) {
        // Whole words are compared, so "cat" does not match "cats".
        const bool present =
            std::any_of(text_words.begin(), text_words.end(), [&](const CBrixString& t) {
                return case_sensitive ? t == word : t.CompareNoCase(word) == 0;
            });
        counted += present ? 1 : 0;
    }
    // Searching "red" and "blue" in "red car" counts 1: enough for any_word, but short of the 2
    // needed otherwise.
    return any_word ? counted > 0 : counted == search_words.size();
}
