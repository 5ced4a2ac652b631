/*
 * Reduces a text to one line by deleting breaks and TABs, so "a", CR, LF, "b" becomes "ab".
 */
#include "client/planning/single_line_text.h"

#include <QString>

#include "client/shell/trimmed_text.h"
#include "platform/ui/text.h"

CBrixString MakeSingleLineText(const CBrixString& text) {
    QString line = ui::ToQString(TrimmedText(text));
    line.remove(QChar('\r'));
    line.remove(QChar('\n'));
    line.remove(QChar('\t'));
    return ui::FromQString(line);
}

CBrixString MakeSingleSpacedLineText(const CBrixString& text) {
    QString line = ui::ToQString(MakeSingleLineText(text));
    // One pass may leave pairs: four spaces become two, then one.
    while (line.contains(QStringLiteral("  "))) {
        line.replace(QStringLiteral("  "), QStringLiteral(" "));
    }
    return ui::FromQString(line);
}
