/*
 * Formats a string-table text with two strings, first converting its own copies to the narrow form
 * GetAnsi returns.
 */
#include "client/shell/shell_text.h"

#include "platform/ui/resources.h"

CBrixString FormatShellText(int32_t string_id, CBrixString first, CBrixString second) {
    const CBrixString format = ui::Resources::String(string_id);
    first.MakeAnsi();
    second.MakeAnsi();
    CBrixString text;
    text.Format(&format, first.GetAnsi(), second.GetAnsi());
    return text;
}
