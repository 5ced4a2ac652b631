#include "client/shell/message_text.h"

#include "platform/ui/resources.h"

CBrixString FormatMessageText(int32_t string_id, const CBrixString& first,
                              const CBrixString& second, const CBrixString& third) {
    CBrixString format = ui::Resources::String(string_id);
    format.MakeAnsi();
    CBrixString a(first);
    CBrixString b(second);
    CBrixString c(third);
    a.MakeAnsi();
    b.MakeAnsi();
    c.MakeAnsi();
    CBrixString text;
    text.Format(&format, a.GetAnsi(), b.GetAnsi(), c.GetAnsi());
    return text;
}
