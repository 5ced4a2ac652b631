// Storing the Edit Item dialog's pictures and files beside the item.

#include "client/items/item_update.h"

bool SaveAttachmentsAndPictures(ItemUpdateContext&, bool*) { return false; }
bool CollectUsedAttachments(ItemUpdateContext&) { return false; }
bool UploadNewEditorPictures(ItemUpdateContext&, CTextEditControl&, int64_t, bool*) { return false; }
bool UploadNewAttachments(ItemUpdateContext&, bool*) { return false; }
bool DeleteUnusedAttachments(ItemUpdateContext&, bool*) { return false; }
bool MakeImageOpaque(CBrixImage&) { return false; }
bool ConvertPictureToPNG(const CTextEditDisplayEntryImage&, CClientDataItemExternalFileRef&) {
    return false;
}
