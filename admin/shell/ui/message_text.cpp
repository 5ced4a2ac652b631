/*
 * Puts two texts into a resource string; both arrive by value, so converting them leaves the
 * caller's strings alone.
 */
#include "admin/shell/ui/message_text.h"

#include "platform/ui/resources.h"

CBrixString FormatMessageById(int32_t string_id, CBrixString first, CBrixString second) {
    CBrixString format = ui::Resources::String(string_id);
    first.MakeAnsi();
    second.MakeAnsi();
    CBrixString text;
    text.Format(&format, first.GetAnsi(), second.GetAnsi());
    return text;
}
