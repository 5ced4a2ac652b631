// Spelling marks of display lines, repeated words, suggestions and the
// automatic correction of a misspelt word.

#include <mutex>
#include <string>
#include <utility>

#include "client/textedit/common_misspellings.h"
#include "client/textedit/text_edit_control.h"
#include "platform/ui/text_case.h"

namespace {

// Contractions cut before a word is looked up, in this order.
constexpr const char16_t* kContractions[] = {u"n't", u"'s",  u"'ll", u"'re",
                                             u"'m",  u"'t",  u"'ve", u"'d"};

CBrixString Wide(const CBrixString& text) {
    CBrixString wide(text);
    wide.GetWide();
    return wide;
}

// A text without lower-case letters equals its own upper case, so "I" or a run of punctuation
// counts as capitals too.
bool IsAllCapitals(const CBrixString& word) { return ui::ToUpperCase(word) == word; }

}  // namespace

// ---- Words ----

bool CTextEditControl::IsExemptWord(const CBrixString& word) {
    if (word.IsEmpty()) {
        return true;
    }
    CBrixString wide = Wide(word);
    const char16_t* units = wide.GetWide();
    for (int32_t i = 0; i < wide.GetLength(); ++i) {
        if (units[i] < 0xD800 && ui::IsDigitChar(units[i])) {
            return true;
        }
    }
    return IsAllCapitals(wide);
}

CBrixString CTextEditControl::NormalizeSpellingWord(const CBrixString& word) {
    CBrixString text = Wide(ui::ToLowerCase(Wide(word)));
    const int32_t length = text.GetLength();
    if (length == 0) {
        return text;
    }
    bool replaced = false;
    // A one-character word has both ends at index 0; a quote there is already a blank by the
    // second pass, which then finds nothing to replace.
    for (int32_t at : {0, length - 1}) {
        const char16_t c = text.GetWide()[at];
        if (c == u'"' || c == u'\'') {
            text.SetWideAt(at, u' ');
            replaced = true;
        }
    }
    if (replaced) {
        text.TrimLeft();
        text.TrimRight();
    }
    for (const char16_t* suffix : kContractions) {
        // "n't" is tried before "'t", so "don't" becomes "do" and not "don". A match at index 0 is
        // left alone, as cutting there would leave an empty word.
        const int32_t at = text.FindWide(suffix, 0, true);
        if (at >= 1) {
            text.Truncate(at);
        }
    }
    return text;
}

bool CTextEditControl::IsMisspeltWord(const CBrixString& word) {
    // The exemption looks at the word as written, because NormalizeSpellingWord lowers the case
    // and an all-capitals word could then no longer be told apart.
    if (word.IsEmpty() || main_frame_ == nullptr || IsExemptWord(word)) {
        return false;
    }
    return !main_frame_->IsDictionaryWord(NormalizeSpellingWord(word));
}

// ---- Marks ----

void CTextEditControl::MarkMisspellings(CTextEditDisplayLine* display_line) {
    if (display_line == nullptr) {
        return;
    }
    const CTextEditString& text = display_line->text;
    const int32_t length = text.GetLength();
    // Flags are cleared and sized to the text before the early returns, so a line that is not
    // checked shows no marks and still has one flag for each UTF-16 unit.
    display_line->misspelt.assign(static_cast<size_t>(std::max(length, 0)), 0);
    if (length == 0 || display_line->entry == nullptr || display_line->placeholder ||
        main_frame_ == nullptr || main_frame_->GetDictionaryWordCount() == 0) {
        return;
    }
    auto test = [&](int32_t first, int32_t last) {
        if (last >= first && IsMisspeltWord(text.Mid(first, last))) {
            for (int32_t i = first; i <= last; ++i) {
                display_line->misspelt[static_cast<size_t>(i)] = 1;
            }
        }
    };
    int32_t start = 0;
    for (int32_t i = 0; i < length; ++i) {
        if (IsWordBreakWide(text.GetCharAt(i))) {
            test(start, i - 1);
            start = i + 1;
        }
    }
    // The word being typed at the end of the line waits for a later wrap.
    if (!IsWordBreakWide(text.GetCharAt(length - 1)) && length != GetCaretPosition().index + 1) {
        // With the caret at index 4, a line of 5 units leaves its last word untested; a caret
        // elsewhere lets it be tested.
        test(start, length - 1);
    }
}

void CTextEditControl::MarkRepeatedWords(CTextEditDisplayEntryText* entry) {
    if (entry == nullptr) {
        return;
    }
    for (auto& display_line : entry->display_lines) {
        display_line->repeated.assign(static_cast<size_t>(display_line->text.GetLength()), 0);
    }
    if (main_frame_ == nullptr) {
        return;
    }
    // Kept across the display lines, so a word and its break closing one display line and the same
    // word opening the next are found as a repeat.
    CBrixString previous(u"");
    for (auto& display_line : entry->display_lines) {
        const CTextEditString& text = display_line->text;
        int32_t start = 0;
        for (int32_t i = 0; i < text.GetLength(); ++i) {
            if (!IsWordBreakWide(text.GetCharAt(i))) {
                continue;
            }
            const CBrixString word = i > start ? text.Mid(start, i - 1) : CBrixString(u"");
            const bool counts = !word.IsEmpty() && !word.IsAllDigits() && !IsAllCapitals(word);
            const bool previous_counts =
                !previous.IsEmpty() && !previous.IsAllDigits() && !IsAllCapitals(previous);
            if (counts && previous_counts &&
                ui::ToLowerCase(Wide(previous)) == ui::ToLowerCase(Wide(word))) {
                // Marks the later of the two words: in "the the " that is index 4 to 6.
                for (int32_t k = start; k < i; ++k) {
                    display_line->repeated[static_cast<size_t>(k)] = 1;
                }
            }
            // An empty or exempt word is remembered as well, so two equal words with two breaks or
            // a number between them are not a repeat.
            previous = word;
            start = i + 1;
        }
    }
}

// ---- Suggestions and correction ----

bool CTextEditControl::SuggestSpelling(const CTextEditString& word, CTextEditString* suggestion) {
    if (word.GetLength() <= 1 || main_frame_ == nullptr) {
        return false;
    }
    CBrixString lower = Wide(ui::ToLowerCase(Wide(word)));
    CBrixString certain;
    if (const char* correct = FindCommonMisspelling(CBrixString(lower).GetAnsi())) {
        certain = CBrixString(correct);
    } else {
        // A guess among several words would replace what the user meant with
        // an unrelated word, so a swap counts only when one word comes of it.
        const std::u16string base(lower.GetWide(), static_cast<size_t>(lower.GetLength()));
        const CBrixString* found = nullptr;
        // For "teh" the loop tries "eth" and "the". Equal neighbours are passed over, since
        // swapping them gives back the same word. A second, different dictionary entry ends the
        // search without a suggestion.
        for (size_t p = 0; p + 1 < base.size(); ++p) {
            if (base[p] == base[p + 1]) {
                continue;
            }
            std::u16string swapped = base;
            std::swap(swapped[p], swapped[p + 1]);
            const CBrixString* candidate =
                main_frame_->FindDictionaryWord(CBrixString(swapped.c_str()));
            if (candidate == nullptr || candidate == found) {
                continue;
            }
            if (found != nullptr) {
                return false;
            }
            found = candidate;
        }
        if (found == nullptr) {
            return false;
        }
        certain = *found;
    }
    CTextEditString result(Wide(certain));
    const char16_t first = word.GetCharAt(0);
    if (first < 0xD800 && ui::IsUpperChar(first)) {
        const char32_t upper = ui::ToUpperChar(result.GetCharAt(0));
        // A capital that needs two UTF-16 units would not fit the one position, so the letter
        // stays as it is then.
        if (upper <= 0xFFFF) {
            result.SetCharAt(0, static_cast<char16_t>(upper));
        }
    }
    CopyFontIds(&result, word);
    *suggestion = result;
    return true;
}

// Finds the word at or before index, replaces it with the suggestion and reports in change how
// many units the text grew or shrank, which the typing code adds to the caret's offset. On false,
// change is 0 and the text is as it was.
bool CTextEditControl::AutoCorrectWord(int32_t line, int32_t index, int32_t* change, bool rebuild) {
    *change = 0;
    if (owner_editor_ == nullptr || !owner_editor_->IsAutoCorrectOn() || index < 0) {
        return false;
    }
    std::lock_guard<CBrixLock> hold(document_lock_);
    CTextEditDisplayLine* display_line = FindDisplayLine(line);
    if (display_line == nullptr || display_line->placeholder) {
        return false;
    }
    const CTextEditString text = display_line->text;
    const int32_t length = text.GetLength();
    if (length <= 1) {
        return false;
    }
    // The word ends before every break that follows it: "Proposal: " is
    // the word "Proposal", never "Proposal:".
    int32_t a = std::min(index, length - 1);
    while (a >= 0 && IsWordBreakWide(text.GetCharAt(a))) {
        --a;
    }
    if (a < 0) {
        return false;
    }
    int32_t start = a;
    while (start > 0 && !IsWordBreakWide(text.GetCharAt(start - 1))) {
        --start;
    }
    const CTextEditString word = text.MidStyled(start, a);
    if (word.IsEmpty() || !IsMisspeltWord(word)) {
        return false;
    }
    // Offsets are renewed first, as the edit that led here may have changed the text they were
    // counted from.
    RefreshLineOffsets();
    const int32_t offset = PositionToOffset(line, start);
    if (corrected_offsets.count(offset) != 0) {
        return false;  // a word is corrected at most once at one place
    }
    CTextEditString suggestion;
    if (!SuggestSpelling(word, &suggestion) || suggestion.IsEmpty()) {
        return false;
    }
    CopyFontIds(&suggestion, word);
    CTextEditString corrected(u"");
    // At start 0 the call would be MidStyled(0, -1), which means the whole text and would double
    // the line.
    if (start > 0) {
        corrected.AppendStyled(text.MidStyled(0, start - 1));
    }
    corrected.AppendStyled(suggestion);
    if (a + 1 < length) {
        corrected.AppendStyled(text.MidStyled(a + 1));
    }
    *change = suggestion.GetLength() - word.GetLength();
    display_line->text = corrected;
    // Without a rebuild the document line's own text still holds the old word, and joining is left
    // to the caller.
    if (rebuild) {
        display_line->entry->JoinDisplayLines();
    }
    // Recorded by the word's start, and only after a real replacement, so a word without a
    // suggestion can be tried again.
    corrected_offsets.insert(offset);
    return true;
}
