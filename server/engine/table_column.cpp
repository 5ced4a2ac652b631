/*
 * Gives the width in bytes of each column type and holds a column's settings, with an id computed
 * from its name.
 */
#include "server/engine/table_column.h"

#include "server/engine/engine_file.h"

int32_t GetColumnWidth(int32_t type) {
    switch (type) {
        case kColumnText:
        case kColumnInt64:
        case kColumnDouble:
        case kColumnFileTime:
            return 8;
        case kColumnBoolean:
            return 1;
        case kColumnInt32:
            return 4;
        default:
            return 0;
    }
}

CTableColumn::CTableColumn() {
    Reset();
}

CTableColumn::~CTableColumn() {
    index_.Close();
}

void CTableColumn::Reset() {
    table_ = nullptr;
    name_.Empty();
    id_ = 0;
    indexed_ = false;
    type_ = kColumnInt64;
}

void CTableColumn::SetName(const CBrixString& name) {
    name_ = name;
    // Without a table the id stays unchanged, so SetTable has to come before SetName.
    if (table_ != nullptr && !name.IsEmpty()) {
        id_ = GetNameID(name);
    }
}
