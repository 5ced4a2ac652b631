/*
 * Fills a string-table format with four texts, passed to Format as ANSI character pointers. It
 * converts copies, since the arguments are const, and those copies stay alive until the result is
 * built.
 */
#include "client/shell/message_text.h"

#include "platform/ui/resources.h"

CBrixString FormatMessageText(int32_t string_id, const CBrixString& first,
                              const CBrixString& second, const CBrixString& third,
                              const CBrixString& fourth) {
    CBrixString format = ui::Resources::String(string_id);
    format.MakeAnsi();
    CBrixString a(first);
    CBrixString b(second);
    CBrixString c(third);
    CBrixString d(fourth);
    a.MakeAnsi();
    b.MakeAnsi();
    c.MakeAnsi();
    d.MakeAnsi();
    CBrixString text;
    text.Format(&format, a.GetAnsi(), b.GetAnsi(), c.GetAnsi(), d.GetAnsi());
    return text;
}
