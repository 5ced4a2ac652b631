#include "cli/group_path.h"

#include "foundation/text/brix_list.h"
#include "foundation/text/text_lists.h"

bool SplitGroupPath(const CBrixString& path, std::vector<CBrixString>* levels) {
    levels->clear();
    CBrixString text = path;
    text.ReplaceAnsi("\\", "/");
    CBrixList names;
    SplitText(text, "/", names);
    bool whole = names.GetCount() > 0;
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
