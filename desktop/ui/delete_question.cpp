/*
 * Builds the confirmation text for a deletion; the selection variant only gathers the first
 * selected row's text and the selected count before handing both to the general one.
 */
#include "desktop/ui/delete_question.h"

#include "desktop/ui/column_view_control.h"
#include "platform/ui/resources.h"

CBrixString DeleteQuestion(int32_t one_id, const CBrixString& name, int32_t several_id,
                           size_t count) {
    CBrixString text;
    // Only a count of exactly 1 uses the name; 0 takes the other branch and is formatted as a
    // number.
    if (count == 1) {
        CBrixString format = ui::Resources::String(one_id);
        CBrixString wide(name);
        format.MakeWide();
        wide.MakeWide();
        text.Format(&format, wide.GetWide());
    } else {
        const CBrixString format = ui::Resources::String(several_id);
        text.Format(&format, static_cast<int32_t>(count));
    }
    return text;
}

CBrixString DeleteSelectedQuestion(CColumnViewControl& list, int32_t one_id, int32_t several_id,
                                   int32_t column) {
    const CColumnViewControlEntry* first = list.GetFirstSelectedEntry();
    const CBrixString name = first != nullptr ? first->GetColumnText(column) : CBrixString();
    return DeleteQuestion(one_id, name, several_id, static_cast<size_t>(list.GetSelectedCount()));
}
