#include "client/planning/single_line_text.h"

#include <QString>

#include "platform/ui/text.h"

CBrixString MakeSingleLineText(const CBrixString& text) {
    CBrixString trimmed(text);
    trimmed.TrimLeft();
    trimmed.TrimRight();
    QString line = ui::ToQString(trimmed);
    line.remove(QChar('\r'));
    line.remove(QChar('\n'));
    line.remove(QChar('\t'));
    return ui::FromQString(line);
}
