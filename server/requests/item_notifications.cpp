/*
 * Turns an event on an item, or a message to a topic's users, into stored messages and queued
 * mail. An item event goes through one ItemNotice: Prepare reads the item and its product and
 * formats the text, then the Tell methods pass that text to the recipients, and Told says whether
 * at least one was reached. Recipients come from step rules, watches of the item, a comment's
 * target users or a person the event names. The work runs under the dispatcher's lock. A false
 * result means either that the event could not be handled or that nobody was told.
 */
#include <mutex>

#include "foundation/text/owned_records.h"
#include "server/app/server_interface.h"
#include "server/mail/notification_mail.h"
#include "server/requests/server_database_interface.h"

namespace {

// Message types of the inbox.
enum : int32_t {
    kMessageStepNotification = 0,
    kMessageAssignee = 1,
    kMessageWatch = 2,
    kMessageConversationTopic = 3,
    kMessageQuestionForRecipient = 4,
    kMessageResponseToQuestion = 5,
};

// Notification types of a recipient row.
enum : int32_t { kTellByMessage = 0, kTellByMail = 1 };

// Watch types of a user's watch of an item.
enum : int32_t {
    kWatchAnyChange = 0,
    kWatchAnyTransition = 1,
    kWatchAssignment = 2,
    kWatchStep = 4,
    kWatchQuestion = 5,
};

// Step rules are the administrator's; a watch is a user's on one item.
constexpr int32_t kStepRuleSource = 0;

// One notification about one item: its text, its subject, and whom it has
// told so far.
class ItemNotice {
public:
    // The kind picks both the text and the mail subject, so one notice serves one kind of event.
    ItemNotice(CKorvaneServerDatabaseInterface& dispatcher, ItemNotificationKind kind)
        : dispatcher_(dispatcher), kind_(kind) {}

    // Reads the item and its product and formats the text; false when
    // either is missing.
    bool Prepare(int64_t item_id, int64_t user_id, const CBrixString& detail = CBrixString()) {
        CKorvaneDatabaseInterface& database = dispatcher_.GetDatabase();
        // The product is looked up through the item just read, so the two reads cannot change
        // places.
        if (!database.GetItem(item_id, item_) || !database.GetProduct(item_.ProductID, product_)) {
            return false;
        }
        user_id_ = user_id;
        // The item's stored step is the default. Prepare overwrites step_id_, so a caller that
        // wants another step calls SetStep after Prepare, not before.
        step_id_ = item_.StepID;
        text_ = FormatItemNotificationText(kind_, item_.ItemNumber, product_.Name, detail);
        return true;
    }
    const CClientDataItem& Item() const { return item_; }
    const CKorvaneDataProduct& Product() const { return product_; }
    void SetStep(int64_t step_id) { step_id_ = step_id; }

    // Tells the user of a recipient row the way the row asks.
    void TellRow(const CKorvaneDataNotificationDefinition& row, int32_t message_type) {
        // A row is told by message or by mail, not both. A notification type other than 0 or 1
        // tells nobody and leaves told_ as it was.
        if (row.NotificationType == kTellByMessage) {
            TellUser(row.UserID, message_type, row.UserDefinedWatchType);
        } else if (row.NotificationType == kTellByMail) {
            // A kind without a mail subject is not mailed, even when the row asks for mail.
            const char* subject = GetItemNotificationMailSubject(kind_);
            if (subject != nullptr &&
                dispatcher_.QueueNotificationMail(row.Email, CBrixString(subject), text_)) {
                // Told here means queued: the mail waits in the dispatcher until
                // FlushNotificationMail runs.
                told_ = true;
            }
        }
    }
    void TellRows(CBrixList& rows, int32_t message_type) {
        for (CBrixListElement* e = rows.GetHead(); e != nullptr; e = e->next) {
            if (e->value != nullptr) {
                TellRow(*static_cast<CKorvaneDataNotificationDefinition*>(e->value), message_type);
            }
        }
    }
    // Stores one message in the recipient's inbox. Prepare must have succeeded first, since the
    // text, item fields and acting user come from it.
    void TellUser(int64_t recipient_id, int32_t message_type, int32_t watch_type) {
        CKorvaneDataMessage message;
        message.Text = text_;
        message.MessageType = message_type;
        message.ItemID = item_.ID;
        message.ItemNumber = item_.ItemNumber;
        message.ProductID = item_.ProductID;
        message.StepID = step_id_;
        // NotificationUserID is the user who caused the event; RecipientUserID is the one who is
        // to read the message.
        message.NotificationUserID = user_id_;
        message.RecipientUserID = recipient_id;
        message.UserDefinedWatchType = watch_type;
        message.MessageRead = false;
        if (dispatcher_.GetDatabase().AddMessage(message)) {
            // told_ is set but not cleared again, so one stored message out of several is enough
            // for Told to answer true.
            told_ = true;
        }
    }
    bool Told() const { return told_; }

private:
    CKorvaneServerDatabaseInterface& dispatcher_;
    ItemNotificationKind kind_;
    CClientDataItem item_;
    CKorvaneDataProduct product_;
    CBrixString text_;
    int64_t user_id_ = -1;
    int64_t step_id_ = -1;
    bool told_ = false;
};

// The watches of the item of one type, told as watches, under the
// dispatcher's lock.
bool TellWatchesOfType(CKorvaneServerDatabaseInterface& dispatcher, ItemNotificationKind kind,
                       int64_t item_id, int64_t user_id, int32_t watch_type) {
    std::lock_guard<CBrixLock> hold(dispatcher.GetLock());
    if (dispatcher.GetServer() == nullptr || item_id == -1 || user_id == -1) {
        return false;
    }
    // The notice is prepared before the watches are read, so a missing item or product ends the
    // work without that query.
    ItemNotice notice(dispatcher, kind);
    if (!notice.Prepare(item_id, user_id)) {
        return false;
    }
    COwnedRecords<CKorvaneDataNotificationDefinition> owned_rows;
    CBrixList& rows = owned_rows.list();
    dispatcher.GetDatabase().GetItemWatchDefinitions(item_id, watch_type, rows);
    // Rows are not filtered here: the query was already given the watch type.
    notice.TellRows(rows, kMessageWatch);
    return notice.Told();
}

}  // namespace

bool CKorvaneServerDatabaseInterface::NotifyItemTransitioned(int64_t item_id, int64_t schema_id,
                                                             int64_t item_type_id,
                                                             int64_t workflow_id, int64_t step_id,
                                                             int64_t user_id) {
    // A row that asks for mail makes QueueNotificationMail take lock_ again on this same thread,
    // so the lock has to be re-entrant.
    std::lock_guard<CBrixLock> hold(lock_);
    // An id of -1 means "none"; a single missing id stops the notice before the database is read.
    if (GetServer() == nullptr || item_id == -1 || schema_id == -1 || item_type_id == -1 ||
        workflow_id == -1 || step_id == -1 || user_id == -1) {
        return false;
    }
    // The step is read before Prepare because its name becomes the detail in the text.
    CKorvaneDataWorkflowStep step;
    if (!database_.GetWorkflowStep(step_id, step)) {
        return false;
    }
    ItemNotice notice(*this, ItemNotificationKind::kTransitioned);
    if (!notice.Prepare(item_id, user_id, step.Name)) {
        return false;
    }
    // The message names the step passed in, whatever step the item record held when Prepare read
    // it.
    notice.SetStep(step_id);

    COwnedRecords<CKorvaneDataNotificationDefinition> owned_rules;
    CBrixList& rules = owned_rules.list();
    database_.GetStepNotificationDefinitions(schema_id, workflow_id, item_type_id, step_id,
                                             kStepRuleSource, rules);
    // Rules and watches are told separately and not compared: a user with a step rule and a
    // matching watch is told once as kMessageStepNotification and once as kMessageWatch.
    notice.TellRows(rules, kMessageStepNotification);

    COwnedRecords<CKorvaneDataNotificationDefinition> owned_watches;
    CBrixList& watches = owned_watches.list();
    database_.GetItemNotificationDefinitions(item_id, watches);
    for (CBrixListElement* e = watches.GetHead(); e != nullptr; e = e->next) {
        const auto* watch = static_cast<CKorvaneDataNotificationDefinition*>(e->value);
        if (watch == nullptr) {
            continue;
        }
        // This query is not narrowed by watch type, so the choice is made here. With step_id 7, a
        // step watch on step 7 is told and one on step 9 is not; assignment and question watches
        // are passed over, as they have their own notices.
        const int32_t type = watch->UserDefinedWatchType;
        if (type == kWatchAnyChange || type == kWatchAnyTransition ||
            (type == kWatchStep && watch->StepID == step_id)) {
            notice.TellRow(*watch, kMessageWatch);
        }
    }
    return notice.Told();
}

bool CKorvaneServerDatabaseInterface::NotifyItemAssigned(int64_t item_id, int64_t schema_id,
                                                         int64_t item_type_id, int64_t workflow_id,
                                                         int64_t step_id, int64_t user_id,
                                                         int64_t assignee_id) {
    std::lock_guard<CBrixLock> hold(lock_);
    CKorvaneServerInterface* server = GetServer();
    if (server == nullptr || item_id == -1 || schema_id == -1 || item_type_id == -1 ||
        workflow_id == -1 || step_id == -1 || user_id == -1 || assignee_id == -1) {
        return false;
    }
    CBrixString full_name;
    bool found = false;
    CKorvaneServerUserManager& users = server->GetUserManager();
    // The user manager's lock is taken inside lock_; code that needs both must keep that order to
    // avoid a deadlock. The name is copied out while the lock is held, so the assignee pointer is
    // not used after Unlock.
    users.Lock();
    if (const CKorvaneServerUser* assignee = users.FindUserById(assignee_id)) {
        full_name = assignee->full_name;
        found = true;
    }
    users.Unlock();
    // An unknown assignee ends the notice for the watchers too, since the text needs the name.
    if (!found) {
        return false;
    }
    ItemNotice notice(*this, ItemNotificationKind::kAssigned);
    if (!notice.Prepare(item_id, user_id, full_name)) {
        return false;
    }
    notice.SetStep(step_id);
    // The assignee is told directly, without needing a watch or a rule. One who also has an
    // assignment watch can be told a second time below, as a watcher.
    notice.TellUser(assignee_id, kMessageAssignee, kWatchAssignment);

    COwnedRecords<CKorvaneDataNotificationDefinition> owned_watches;
    CBrixList& watches = owned_watches.list();
    database_.GetItemWatchDefinitionsType2(item_id, watches);
    notice.TellRows(watches, kMessageWatch);
    return notice.Told();
}

bool CKorvaneServerDatabaseInterface::NotifyItemUpdated(int64_t item_id, int64_t user_id) {
    return TellWatchesOfType(*this, ItemNotificationKind::kUpdated, item_id, user_id,
                             kWatchAnyChange);
}

bool CKorvaneServerDatabaseInterface::NotifyItemCommentChanged(int64_t item_id, int64_t user_id) {
    // 3 is the watch type for comment changes; the list of watch types above has no name for it.
    return TellWatchesOfType(*this, ItemNotificationKind::kCommentChanged, item_id, user_id, 3);
}

bool CKorvaneServerDatabaseInterface::NotifyItemQuestionChanged(int64_t item_id, int64_t user_id) {
    return TellWatchesOfType(*this, ItemNotificationKind::kQuestionChanged, item_id, user_id,
                             kWatchQuestion);
}

bool CKorvaneServerDatabaseInterface::NotifyItemQuestionAdded(int64_t item_id, int64_t comment_id,
                                                              int64_t user_id) {
    std::lock_guard<CBrixLock> hold(lock_);
    if (GetServer() == nullptr || item_id == -1 || comment_id == -1 || user_id == -1) {
        return false;
    }
    ItemNotice notice(*this, ItemNotificationKind::kQuestionAdded);
    if (!notice.Prepare(item_id, user_id)) {
        return false;
    }
    // The recipients are the target users stored for the comment, so those rows must exist before
    // this is called. With none, nobody is told and the result is false.
    COwnedRecords<CKorvaneDataCommentTargetUser> owned_targets;
    CBrixList& targets = owned_targets.list();
    database_.GetCommentTargetUsers(comment_id, targets);
    for (CBrixListElement* e = targets.GetHead(); e != nullptr; e = e->next) {
        const auto* target = static_cast<CKorvaneDataCommentTargetUser*>(e->value);
        // A target row without a user is skipped and the rest are still told.
        if (target != nullptr && target->TargetUserID != -1) {
            notice.TellUser(target->TargetUserID, kMessageQuestionForRecipient, kWatchQuestion);
        }
    }
    return notice.Told();
}

bool CKorvaneServerDatabaseInterface::NotifyItemQuestionAnswered(int64_t item_id,
                                                                 int64_t comment_id,
                                                                 int64_t user_id) {
    std::lock_guard<CBrixLock> hold(lock_);
    if (GetServer() == nullptr || item_id == -1 || comment_id == -1 || user_id == -1) {
        return false;
    }
    CKorvaneDataComment question;
    // comment_id must be that of the question, not of the answer: the message goes to the author
    // of the comment read here. A question without an author has nobody to tell.
    if (!database_.GetComment(comment_id, question) || question.UserID == -1) {
        return false;
    }
    ItemNotice notice(*this, ItemNotificationKind::kQuestionAnswered);
    if (!notice.Prepare(item_id, user_id)) {
        return false;
    }
    notice.TellUser(question.UserID, kMessageResponseToQuestion, kWatchQuestion);
    return notice.Told();
}

bool CKorvaneServerDatabaseInterface::SendConversationTopicMessages(
    int64_t user_id, int64_t document_id, const CBrixString& text,
    const std::vector<int64_t>& recipients) {
    std::lock_guard<CBrixLock> hold(lock_);
    if (GetServer() == nullptr || user_id == -1 || document_id == -1 || text.IsEmpty() ||
        recipients.empty()) {
        return false;
    }
    // No ItemNotice is used, because the text comes from the sender and there is no item to read.
    bool added = false;
    for (const int64_t recipient : recipients) {
        if (recipient == -1) {
            continue;
        }
        CKorvaneDataMessage message;
        message.Text = text;
        message.MessageType = kMessageConversationTopic;
        // ItemID carries the document's id for this message type, so a reader must look at
        // MessageType before treating it as an item.
        message.ItemID = document_id;
        message.NotificationUserID = user_id;
        message.RecipientUserID = recipient;
        // A failed insert does not stop the loop. For recipients 5, -1 and 8, two inserts are
        // tried, and the result is true if either succeeds.
        if (database_.AddMessage(message)) {
            added = true;
        }
    }
    return added;
}
