#include "client/shell/message_text.h"

#include "platform/ui/resources.h"

CBrixString FormatMessageText(int32_t string_id, const CBrixString& first,
                              const CBrixString& second) {
    CBrixString format = ui::Resources::String(string_id);
    format.MakeAnsi();
    CBrixString a(first);
    CBrixString b(second);
    a.MakeAnsi();
    b.MakeAnsi();
    CBrixString text;
    text.Format(&format, a.GetAnsi(), b.GetAnsi());
    return text;
}
