/*
 * Maps case by going through QString and back, while the single-character functions ask QChar
 * directly and allocate no string.
 */
#include "platform/ui/text_case.h"

#include <QChar>
#include <QString>

#include "platform/ui/text.h"

namespace ui {

namespace {

// The original serves only for its width; the content comes from the mapped text, which may be
// longer.
CBrixString InWidthOf(const CBrixString& original, const QString& mapped) {
    return original.IsWide() ? FromQString(mapped) : FromQStringAnsi(mapped);
}

}  // namespace

CBrixString ToLowerCase(const CBrixString& text) {
    return InWidthOf(text, ToQString(text).toLower());
}

CBrixString ToUpperCase(const CBrixString& text) {
    return InWidthOf(text, ToQString(text).toUpper());
}

char32_t ToLowerChar(char32_t c) { return QChar::toLower(c); }

char32_t ToUpperChar(char32_t c) { return QChar::toUpper(c); }

bool IsUpperChar(char32_t c) { return QChar::isUpper(c); }

bool IsLowerChar(char32_t c) { return QChar::isLower(c); }

bool IsLetterChar(char32_t c) { return QChar::isLetter(c); }

bool IsDigitChar(char32_t c) { return QChar::isDigit(c); }

bool IsPrintableChar(char32_t c) {
    // Values past 0x10FFFF and the surrogates 0xD800 to 0xDFFF are no characters, so they fail
    // before a category is looked up.
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        return false;
    }
    if (QChar::category(c) == QChar::Other_PrivateUse) {
        return false;
    }
    return QChar::isPrint(c);
}

}  // namespace ui
