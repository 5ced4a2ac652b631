#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <vector>

#include "foundation/text/brix_string.h"

class CAttachmentsControl;
class CBrixImage;
class CBrixOptimizedMap;
class CCommentEditor;
class CQuestionEditor;
class CCommentEditorEntry;
class CClientDataItem;
class CClientDataItemExternalFileRef;
class CClientInterface;
class CItemLinkEditor;
class CMainFrame;
class CTextEditControl;
class CTextEditDisplayEntryImage;
class CTextEditor;
namespace ui {
class Window;
}

// What the Edit Item dialog hands its save sequence: the records, the
// user's choices read from its lists, and the controls whose contents are
// stored beside the item. The dialog fills it (and keeps it) from opening
// on; the sequence reads the controls and changes only the item and the
// known attachment ids.
struct ItemUpdateContext {
    CMainFrame* frame = nullptr;
    // The dialog's window: owner of the messages.
    ui::Window* owner = nullptr;
    // The item the controls fill. A merge with someone else's change
    // replaces it, and after a good save it holds the server's record.
    CClientDataItem* item = nullptr;
    // The item as the dialog received it.
    const CClientDataItem* baseline = nullptr;
    // Every attachment the item had when the dialog loaded it: its files
    // and the pictures its texts name (CollectUsedAttachments).
    std::set<int64_t> known_attachment_ids;
    // -1 for none (the blank entries of the lists).
    int64_t transition_id = -1;
    int64_t assigned_user_id = -1;
    int64_t resolving_user_id = -1;
    int64_t target_release_id = -1;
    CItemLinkEditor* links = nullptr;
    CAttachmentsControl* attachments = nullptr;
    CTextEditor* description = nullptr;
    CTextEditor* steps = nullptr;
    CTextEditor* resolution = nullptr;
    // The comments tab's editor; null while the dialog has none.
    CCommentEditor* comments = nullptr;
    // The questions tab's editor; null while the dialog has none.
    CQuestionEditor* questions = nullptr;
    // Whether the user changed each long text in its editor. A text left
    // alone is saved as it was loaded: the editor writes a text it only
    // showed in a form of its own, which is no change of the user's and
    // must not overwrite (or conflict with) someone else's.
    bool description_changed = true;
    bool steps_changed = true;
    bool resolution_changed = true;
};

// The frame's connection to the server; null without a frame.
CClientInterface* ClientOf(const ItemUpdateContext& context);

// ---- Choosing what OK does ----

enum class ItemSavePath {
    kCloseOnly,    // no frame, or the user may neither edit nor comment
    kCommentOnly,  // Comment Only rights: comments and questions alone
    kEdit,         // active item, Full Control
};
ItemSavePath ChooseItemSavePath(const ItemUpdateContext& context);

// What the dialog does once OK ran.
enum class ItemSaveOutcome {
    kClose,              // PrepareClose, then end with IDOK
    kStay,               // nothing sent, or a refused merge (26530 shown)
    kStayFocusSummary,   // the update failed (26531, 26533 or 26532 shown)
};

// The whole of OK. gather_from_controls is the dialog's part: its submit
// rule, a chosen product and the Add dialog's gathering of its fields into
// the item, and the context's chosen ids (transition, users, target
// release); false keeps the dialog open with nothing sent. Then the rest
// of the gathering (texts the user left alone as loaded), the conflict
// check and merge, comments, questions,
// removed links, pictures and files, the item (177, notify), the chosen
// transition (209), the assignment notice (237) and the re-read (179).
ItemSaveOutcome RunEditItemOk(ItemUpdateContext& context,
                              const std::function<bool()>& gather_from_controls);

// ---- Steps of OK (each usable alone) ----

// After the dialog's own gathering: the creator the item was read with,
// the resolution text and formatting, the chosen users (0 counts as none)
// and target release, the workflow of the product and type; then whether
// the item has its required fields.
bool GatherEditedItem(ItemUpdateContext& context);
// The item's workflow id from the server (199) for its product and type.
bool ResolveWorkflow(ItemUpdateContext& context);
// Each long text the user did not change takes the baseline's text, image
// layout and formatting back.
void KeepUnchangedTexts(ItemUpdateContext& context);

// True when OK would store nothing: the gathered item equals the item as
// loaded (compared as the conflict check compares them, hours included), no
// transition is chosen, and no long text, comment, question, link, file or
// picture was touched. OK then closes without a request.
bool ItemEditChangesNothing(const ItemUpdateContext& context);

// Reads the item as the server holds it now (179) and merges the dialog's
// item with it (MergeItemChanges); false refuses the save (also when the
// item cannot be read).
bool CheckForConflicts(ItemUpdateContext& context);
// The merge rule on records: false when both sides changed the same text,
// the assignee to different users, or the step (or the server moved the
// item while a transition is chosen). Otherwise dialog becomes the merge:
// each text the server changed, and each id field the server changed and
// the dialog did not, takes the server's value; the active flag and the
// creator are always the server's.
bool MergeItemChanges(const CClientDataItem& baseline, const CClientDataItem& server,
                      bool transition_chosen, CClientDataItem& dialog);
// merged := server when the server changed the value and the dialog did
// not; true when it took the server's value.
bool MergeField(int64_t server, int64_t dialog, int64_t baseline, int64_t* merged);
bool MergeField(double server, double dialog, double baseline, double* merged);

// Comments, when the editor has changes: oldest first, new ones added
// (211), the user's other stored ones updated (213), the user's deleted
// ones deleted (215), new pictures uploaded with their comment's id and
// their comments updated again (191, 213), then the notice (251). A failed
// request sets *failed when given; the rest still run.
bool SaveComments(ItemUpdateContext& context, bool* failed = nullptr);
// Questions and responses, when their editor has changes: stored as the
// comments are (211 with each new question's users by 221, 213, 215, 191,
// 213), then each question's responses named again in their order (225,
// 224), and the notices: a new question to its users (253), a new response
// to the asker (254), and that the item's questions changed (252).
bool SaveQuestions(ItemUpdateContext& context, bool* failed = nullptr);
// Every picture id the comment entries' layouts name, into keys (values
// malloc'd: RemoveAllAndFreeValues); true when one was added.
bool CollectCommentImageKeys(const ItemUpdateContext& context, CBrixOptimizedMap& keys);
bool CollectQuestionImageKeys(const ItemUpdateContext& context, CBrixOptimizedMap& keys);
// The pictures of the comments and the questions as a set.
std::set<int64_t> CommentImageKeys(const ItemUpdateContext& context);
// UploadNewEditorPictures on each entry's control with the entry's comment
// id; an entry that got pictures takes its control's layout text and joins
// got. True when any was uploaded.
bool UploadCommentPictures(ItemUpdateContext& context, std::vector<CCommentEditorEntry*>* got,
                           bool* failed = nullptr);
bool UploadQuestionPictures(ItemUpdateContext& context, std::vector<CCommentEditorEntry*>* got,
                            bool* failed = nullptr);
// Unlinks (312) every link the link editor recorded as removed.
bool UnlinkRemovedLinks(ItemUpdateContext& context);

// ---- Pictures and files ----

// New pictures of the three editors and new files are uploaded, the item
// takes the editors' image layouts, and stored attachments no longer used
// are deleted. Failed uploads or deletes set *failed when given.
bool SaveAttachmentsAndPictures(ItemUpdateContext& context, bool* failed = nullptr);
// At loading: the attachments control lists the item's files, and their
// ids, the ids of the pictures the three editors show and those the
// comments' layouts name become the known attachment ids. Pictures
// inserted later count from -2 down, so none is taken for a stored one.
bool CollectUsedAttachments(ItemUpdateContext& context);
// Uploads (191, uncompressed PNG) each shown picture of the control whose
// id is not a known attachment id; the picture takes the server's id, which
// becomes known. The control's picture layout then names only stored
// pictures (GetImageLayoutText). True when any was uploaded.
bool UploadNewEditorPictures(ItemUpdateContext& context, CTextEditControl& control,
                             int64_t comment_id, bool* failed = nullptr);
// Uploads (191, compressed) each file of the attachments control whose id
// is not known; true when any was uploaded.
bool UploadNewAttachments(ItemUpdateContext& context, bool* failed = nullptr);
// Deletes (193) each known id that neither the editors nor the
// attachments control use any more; true when any was deleted.
bool DeleteUnusedAttachments(ItemUpdateContext& context, bool* failed = nullptr);

