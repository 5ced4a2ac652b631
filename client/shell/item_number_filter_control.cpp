/*
 * Restricts typing to a set of characters and tidies the text into a list of numbers and ranges.
 * GetNormalisedText passes the field's text through Normalise, which repeats NormaliseOnce until a
 * pass changes nothing, and writes the result back to the field.
 */
#include "client/shell/item_number_filter_control.h"

#include <QString>

#include "platform/ui/text.h"

namespace {

// Replaces every occurrence, again and again while any is left; true when
// anything was replaced.
bool ReplaceAll(std::u16string& text, const std::u16string& from, const std::u16string& to) {
    bool changed = false;
    // Searches from the start each time, so three spaces shrink to one. The loop ends only if the
    // replacement does not itself contain the searched text.
    for (size_t at = text.find(from); at != std::u16string::npos; at = text.find(from)) {
        text.replace(at, from.size(), to);
        changed = true;
    }
    return changed;
}

}  // namespace

CItemNumberFilterControl::CItemNumberFilterControl() { SetAcceptedText(CBrixString("0123456789,- ")); }

bool CItemNumberFilterControl::IsCharAllowed(char16_t character) {
    const QString accepted = ui::ToQString(accepted_);
    return accepted.contains(QChar(character), Qt::CaseInsensitive);
}

bool CItemNumberFilterControl::NormaliseOnce(std::u16string& text) {
    // The order matters: spaces around hyphens go before the other spaces
    // become commas.
    static const std::pair<const char16_t*, const char16_t*> kReplacements[] = {
        {u"  ", u" "}, {u" -", u"-"}, {u"- ", u"-"}, {u" ", u","},
        {u",,", u","}, {u"--", u"-"}, {u",-", u"-"}, {u"-,", u"-"},
    };
    bool changed = false;
    for (const auto& [from, to] : kReplacements) {
        // ReplaceAll stands first so that an earlier change does not short-circuit the call.
        changed = ReplaceAll(text, from, to) || changed;
    }
    if (!text.empty() && (text.back() == u',' || text.back() == u'-')) {
        text.pop_back();
        changed = true;
    }
    return changed;
}

std::u16string CItemNumberFilterControl::Normalise(std::u16string text) {
    // One pass may not be enough: "1-,-2" becomes "1--2" in the first and "1-2" in the second. The
    // loop ends because each rule either shortens the text or uses up a space. Text made only of
    // separators ends up empty.
    while (!text.empty() && NormaliseOnce(text)) {
    }
    return text;
}

CBrixString CItemNumberFilterControl::GetNormalisedText(CBrixString* text) {
    const QString field = ui::ToQString(GetText());
    std::u16string value = field.toStdU16String();
    if (!value.empty()) {
        value = Normalise(value);
        *text = ui::FromQString(QString::fromStdU16String(value));
        SetText(*text);
        Invalidate();
    } else {
        text->Empty();
    }
    return *text;
}
