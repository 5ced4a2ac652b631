/*
 * Sets name and description through virtual accessors, so callers need not know the record's
 * class.
 */
#include "client_protocol/client_data_base.h"

void CClientDataBase::SetName(CBrixString name) {
    if (CBrixString* text = NameText()) {
        *text = name;
    }
}

void CClientDataBase::SetDescription(CBrixString description) {
    if (CBrixString* text = DescriptionText()) {
        *text = description;
    }
}
