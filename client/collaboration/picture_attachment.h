#pragma once

class CClientDataItemExternalFileRef;
class CTextEditDisplayEntryImage;

// A picture of a rich text as the data of the attachment that stores it:
// the image made fully opaque and encoded as PNG into the record's data
// and size. False without a picture, for one of no area, or when the
// encoding fails; the record is then left as it was.
bool EncodePictureAsAttachment(const CTextEditDisplayEntryImage* picture,
                               CClientDataItemExternalFileRef& record);
