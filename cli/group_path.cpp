/*
 * Splits a group path into trimmed level names, accepting both separators, and tells whether a
 * single name could be mistaken for a path.
 */
#include "cli/group_path.h"

#include "foundation/text/brix_list.h"
#include "foundation/text/text_lists.h"

bool SplitGroupPath(const CBrixString& path, std::vector<CBrixString>* levels) {
    levels->clear();
    CBrixString text = path;
    text.ReplaceAnsi("\\", "/");
    CBrixList names;
    SplitText(text, "/", names);
    // A path that ends in a separator ends in an empty level, which the
    // split leaves out.
    const int32_t length = text.GetLength();
    // For "A/" the search starts at index 1 and finds the separator, so the path is refused; for
    // "A/B" it starts at 2 and finds none.
    bool whole = names.GetCount() > 0 && text.Find(CBrixString("/"), length - 1) < 0;
    for (int32_t i = 0; i < names.GetCount(); ++i) {
        CBrixString name = *static_cast<CBrixString*>(names.GetAt(i));
        name.TrimLeft();
        name.TrimRight();
        whole = whole && !name.IsEmpty();
        levels->push_back(name);
    }
    names.RemoveAllKeys();
    if (!whole) {
        levels->clear();
    }
    return whole;
}

bool HoldsGroupPathSeparator(const CBrixString& name) {
    return name.Find(CBrixString("/")) >= 0 || name.Find(CBrixString("\\")) >= 0;
}
