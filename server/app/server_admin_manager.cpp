/*
 * Keeps the administrator accounts in memory, writes them to the server options and ties them to
 * the connections they are logged on over. StartUp chooses between the stored list and a new
 * default account; later additions, updates and deletions write the whole list back. Passwords are
 * held as hashes: CheckPassword tests a log-on, and SetConnection binds it without a test of its
 * own. The methods share lock_, which must be re-entrant because they call one another while
 * holding it. Entries belong to entries_, and a connection_id of -1 means not logged on.
 */
#include "server/app/server_admin_manager.h"

#include <mutex>
#include <vector>

#include "admin_protocol/server_options.h"
#include "foundation/files/folders.h"
#include "foundation/options/site_secrets.h"
#include "foundation/text/text_lists.h"
#include "foundation/time/date_text.h"
#include "foundation/time/file_time.h"
#include "server/app/session_host.h"

namespace {

// Divides the fields of a stored entry. Names containing it are refused by the add and update
// methods, since such a name would shift the fields after it when the entry is read back.
constexpr char kSeparator[] = ":::";

}  // namespace

// The current time is only a starting value; AddHashedEntry replaces it with the time it is given.
CKorvaneServerAdminEntry::CKorvaneServerAdminEntry() : creation_time(GetCurrentFileTime()) {}

CKorvaneServerAdminManager::CKorvaneServerAdminManager() = default;

CKorvaneServerAdminManager::~CKorvaneServerAdminManager() {
    RemoveAllEntries();
}

// The pointers are collected first and the list is emptied before anything is deleted, so entries_
// never holds a pointer to a freed entry.
void CKorvaneServerAdminManager::RemoveAllEntries() {
    CLockHold guard(lock_);
    std::vector<CKorvaneServerAdminEntry*> entries;
    for (void* v = entries_.BeginIteration(); v != nullptr; v = entries_.NextInIteration()) {
        entries.push_back(static_cast<CKorvaneServerAdminEntry*>(v));
    }
    entries_.EndIteration();
    entries_.RemoveAll();
    for (CKorvaneServerAdminEntry* entry : entries) {
        delete entry;
    }
}

// Builds the text that ParseEntryText takes apart, for example anna:::HASH:::true:::DATE, where
// HASH and DATE stand for the password hash and the ISO creation time. An empty name gives an
// empty text, which ParseEntryText rejects.
CBrixString CKorvaneServerAdminManager::FormatEntryText(const CKorvaneServerAdminEntry& entry) {
    if (entry.name.GetLength() < 1) {
        return CBrixString();
    }
    CBrixString text(entry.name);
    text.AppendAnsi(kSeparator);
    text.Append(entry.password);
    text.AppendAnsi(kSeparator);
    text.AppendAnsi(entry.full_rights ? "true" : "false");
    text.AppendAnsi(kSeparator);
    text.Append(FormatFileTimeIso(entry.creation_time, true, true));
    return text;
}

bool CKorvaneServerAdminManager::ParseEntryText(const CBrixString& text, CBrixString* name,
                                                CBrixString* password, bool* full_rights,
                                                int64_t* creation_time) {
    if (text.GetLength() < 1) {
        return false;
    }
    CBrixList pieces;
    if (!SplitText(text, CBrixString(kSeparator), pieces)) {
        return false;
    }
    // Returns the piece by value, and an empty string where there is none, so a short text can be
    // read without testing its length for each field.
    auto piece = [&pieces](int32_t index) {
        void* holder = pieces.GetAt(index);
        return holder != nullptr ? *static_cast<CBrixString*>(holder) : CBrixString();
    };
    *name = piece(0);
    *password = piece(1);
    CBrixString flag = piece(2);
    char first = flag.GetLength() > 0 ? flag.GetFirstChar() : 't';
    *full_rights = first != 'f' && first != 'F';
    *creation_time = pieces.GetCount() > 3 ? ParseDateToFileTime(piece(3)) : GetCurrentFileTime();
    pieces.RemoveAllKeys();
    return true;
}

// Must run before log-ons are checked, as it fills the list and sets store_unreadable_. The result
// tells the caller whether the list was loaded, a default account was created or the store could
// not be used.
int32_t CKorvaneServerAdminManager::StartUp(int options_load_result) {
    CLockHold guard(lock_);
    store_unreadable_ = false;
    RemoveAllEntries();
    if (options_ == nullptr) {
        store_unreadable_ = true;
        return kAdminStoreUnreadable;
    }
    // A missing file is tested before the load result, so a first start gets its default account
    // whatever the load reported.
    if (!FileExists(options_->GetFileName())) {
        return CreateDefaultAdministrator();
    }
    // The file exists but could not be loaded. Creating a default account here would save over it,
    // so the method stops, and CheckPassword refuses all log-ons while the flag is set.
    if (options_load_result != COptions::kLoadOk) {
        store_unreadable_ = true;
        return kAdminStoreUnreadable;
    }
    // Tells a list that was stored but yields no entries from one that was never written. Only the
    // second case gets a default account; otherwise a restart could bring that account back after
    // the list had been emptied.
    COptionsUser* section = options_->GetCurrentUser();
    bool ever_stored =
        section != nullptr && section->FindEntity(kServerOptionAdministrators) != nullptr;
    if (!LoadAdministrators() && !ever_stored) {
        return CreateDefaultAdministrator();
    }
    return kAdminStoreLoaded;
}

// Replaces the list in memory with the stored one and returns whether at least one entry was
// added. Reading stops at the first index without a value, so stored entries must be numbered from
// 0 without gaps.
bool CKorvaneServerAdminManager::LoadAdministrators() {
    CLockHold guard(lock_);
    RemoveAllEntries();
    if (options_ == nullptr) {
        return false;
    }
    bool added = false;
    const CBrixString key(kServerOptionsSection);
    for (int32_t index = 0;; ++index) {
        CBrixString text;
        if (!options_->GetStringMapValue(kServerOptionAdministrators, key, index, 0, &text)) {
            break;
        }
        CBrixString name;
        CBrixString password;
        bool full_rights = true;
        int64_t creation_time = 0;
        if (!ParseEntryText(text, &name, &password, &full_rights, &creation_time)) {
            continue;
        }
        if (!CPasswordHasher::IsHash(password)) {
            // Written in the clear by an older program: keep only its hash.
            password = hasher_.Hash(password);
        }
        // The call stands before "|| added" on purpose: the other way round, the first success
        // would keep later entries from being added. A name that repeats an earlier one, ignoring
        // case, is dropped by AddHashedEntry.
        added = AddHashedEntry(name, password, full_rights, creation_time) || added;
    }
    return added;
}

bool CKorvaneServerAdminManager::SaveAdministrators() {
    CLockHold guard(lock_);
    if (options_ == nullptr) {
        return false;
    }
    COptionsEntityBase* entity = options_->FindOrCreateEntity(kServerOptionAdministrators);
    // The cast below is valid only for a string map, so an entity of another kind ends the save
    // before anything is removed.
    if (entity == nullptr || entity->GetKind() != kOptionsKindStringMap) {
        return false;
    }
    // Old values are cleared before the list is written from index 0. If three entries shrank to
    // two, the old value at index 2 would otherwise be loaded again and a deleted administrator
    // would return.
    static_cast<COptionsEntityStringMap*>(entity)->RemoveAllEntries();
    const CBrixString key(kServerOptionsSection);
    int32_t index = 0;
    for (void* v = entries_.BeginIteration(); v != nullptr; v = entries_.NextInIteration()) {
        auto* entry = static_cast<CKorvaneServerAdminEntry*>(v);
        options_->SetStringMapValue(kServerOptionAdministrators, key, index, 0,
                                    FormatEntryText(*entry));
        ++index;
    }
    entries_.EndIteration();
    return options_->SaveServerOptions();
}

// Uses the configured password if there is one, else makes a random one. The new password is
// stored before the account is created: if that fails, no account is added, as nobody could learn
// its password.
int32_t CKorvaneServerAdminManager::CreateDefaultAdministrator() {
    CLockHold guard(lock_);
    int32_t result = kAdminStoreCreatedDefault;
    CBrixString password = GetSiteSecret(kSecretDefaultAdminPassword, "");
    if (password.IsEmpty()) {
        // A built-in password would be known to everyone who read the
        // documentation: make one that only the secrets file's owner reads.
        password = MakeRandomPassword(kFirstAdminPasswordLength);
        if (password.IsEmpty() ||
            !SetSiteSecret(kSecretDefaultAdminPassword, password.GetAnsi())) {
            return kAdminStoreNewPasswordNotStored;
        }
        result = kAdminStoreCreatedWithNewPassword;
    }
    if (AddEntry(CBrixString(kDefaultAdministratorName), password, true, GetCurrentFileTime())) {
        SaveAdministrators();
    }
    return result;
}

// The common last step for loaded and new entries, and the place where an empty hash, such as a
// failed hashing gives, is turned away. The list owns the entry once AddTail succeeds; until then
// it is freed here.
bool CKorvaneServerAdminManager::AddHashedEntry(const CBrixString& name,
                                                const CBrixString& password_hash, bool full_rights,
                                                int64_t creation_time) {
    CLockHold guard(lock_);
    if (password_hash.GetLength() < 1 || name.FindAnsi(kSeparator) >= 0 ||
        FindAdministrator(name) != nullptr) {
        return false;
    }
    auto* entry = new CKorvaneServerAdminEntry();
    entry->name = name;
    entry->password = password_hash;
    entry->owner = this;
    entry->full_rights = full_rights ? 1 : 0;
    entry->creation_time = creation_time;
    if (!entries_.AddTail(entry)) {
        delete entry;
        return false;
    }
    return true;
}

bool CKorvaneServerAdminManager::AddEntry(const CBrixString& name, const CBrixString& password,
                                          bool full_rights, int64_t creation_time) {
    CLockHold guard(lock_);
    // AddHashedEntry repeats these tests, as LoadAdministrators calls it directly. Making them
    // here as well avoids hashing a password for a name that will be refused.
    if (name.FindAnsi(kSeparator) >= 0 || FindAdministrator(name) != nullptr) {
        return false;
    }
    return AddHashedEntry(name, hasher_.Hash(password), full_rights, creation_time);
}

bool CKorvaneServerAdminManager::AddAdministrator(const CBrixString& name,
                                                  const CBrixString& password, bool full_rights) {
    CLockHold guard(lock_);
    return AddEntry(name, password, full_rights, GetCurrentFileTime()) && SaveAdministrators();
}

// Does not look for another entry that already has new_name; OnUpdateAdministrator does so before
// calling. The connection is left as it is, so a logged-on administrator stays bound, and
// IsConnectionBound gives the new name and rights from then on.
bool CKorvaneServerAdminManager::UpdateAdministrator(const CBrixString& current_name,
                                                     const CBrixString& new_name,
                                                     const CBrixString& password,
                                                     bool full_rights) {
    CLockHold guard(lock_);
    CKorvaneServerAdminEntry* entry = FindAdministrator(current_name);
    if (entry == nullptr || new_name.GetLength() < 1 || new_name.FindAnsi(kSeparator) >= 0) {
        return false;
    }
    if (password.GetLength() > 0) {
        // Hashing comes before any field is changed, so a failure leaves the entry exactly as it
        // was.
        CBrixString hash = hasher_.Hash(password);
        if (hash.GetLength() < 1) {
            return false;
        }
        entry->password = hash;
    }
    entry->name = new_name;
    entry->full_rights = full_rights ? 1 : 0;
    return SaveAdministrators();
}

bool CKorvaneServerAdminManager::DeleteAdministrator(const CBrixString& name) {
    CLockHold guard(lock_);
    CKorvaneServerAdminEntry* entry = FindAdministrator(name);
    // An entry in use by a connection is kept, so a session does not lose its account while logged
    // on.
    if (entry == nullptr || entry->connection_id != -1) {
        return false;
    }
    entries_.Remove(entry);
    delete entry;
    return SaveAdministrators();
}

// Compares names without regard to case. The entry found still belongs to the list, so the methods
// here keep lock_ for as long as they use it.
CKorvaneServerAdminEntry* CKorvaneServerAdminManager::FindAdministrator(const CBrixString& name) {
    CLockHold guard(lock_);
    CKorvaneServerAdminEntry* found = nullptr;
    for (void* v = entries_.BeginIteration(); v != nullptr; v = entries_.NextInIteration()) {
        auto* entry = static_cast<CKorvaneServerAdminEntry*>(v);
        if (entry->name.CompareNoCase(name) == 0) {
            found = entry;
            // Leaves the loop instead of the method, so that EndIteration runs after a match as
            // well.
            break;
        }
    }
    entries_.EndIteration();
    return found;
}

CKorvaneServerAdminEntry* CKorvaneServerAdminManager::FindAdministratorByConnection(
    int32_t connection_id) {
    CLockHold guard(lock_);
    // Entries that are not logged on carry -1, so without this test a search for -1 would return
    // the first of them.
    if (connection_id == -1) {
        return nullptr;
    }
    CKorvaneServerAdminEntry* found = nullptr;
    for (void* v = entries_.BeginIteration(); v != nullptr; v = entries_.NextInIteration()) {
        auto* entry = static_cast<CKorvaneServerAdminEntry*>(v);
        if (entry->connection_id == connection_id) {
            found = entry;
            break;
        }
    }
    entries_.EndIteration();
    return found;
}

// Works in two ways. Without checked_hash the password is verified here; with it the password is
// not looked at, and the call only confirms that the stored hash is still the one given. A
// password changed or an account deleted since that hash was fetched makes it fail.
bool CKorvaneServerAdminManager::CheckPassword(const CBrixString& name, const CBrixString& password,
                                               const CBrixString* checked_hash) {
    CLockHold guard(lock_);
    if (store_unreadable_) {
        return false;
    }
    CKorvaneServerAdminEntry* entry = FindAdministrator(name);
    if (checked_hash != nullptr) {
        return entry != nullptr && entry->password == *checked_hash;
    }
    // An unknown name costs a check too.
    return CPasswordHasher::Verify(
               entry != nullptr ? entry->password : hasher_.DummyHash(), password) &&
           entry != nullptr;
}

// Gives a hash in every case, so the caller does the same work for an unknown name or an
// unreadable store. CheckPassword still refuses both when it is handed that hash.
CBrixString CKorvaneServerAdminManager::GetLogOnHash(const CBrixString& name) {
    CLockHold guard(lock_);
    CKorvaneServerAdminEntry* entry = store_unreadable_ ? nullptr : FindAdministrator(name);
    return entry != nullptr ? entry->password : hasher_.DummyHash();
}

bool CKorvaneServerAdminManager::IsLoggedOn(const CBrixString& name) {
    CLockHold guard(lock_);
    CKorvaneServerAdminEntry* entry = FindAdministrator(name);
    return entry != nullptr && entry->connection_id != -1;
}

// Overwrites an earlier binding without asking; IsLoggedOn tells beforehand whether there is one.
bool CKorvaneServerAdminManager::SetConnection(const CBrixString& name, int32_t connection_id) {
    CLockHold guard(lock_);
    CKorvaneServerAdminEntry* entry = FindAdministrator(name);
    if (entry == nullptr) {
        return false;
    }
    entry->connection_id = connection_id;
    return true;
}

// Searches by connection, not by name, so it also works after the account was renamed. A
// connection without an administrator is ignored.
void CKorvaneServerAdminManager::LogOffConnection(int32_t connection_id) {
    CLockHold guard(lock_);
    if (CKorvaneServerAdminEntry* entry = FindAdministratorByConnection(connection_id)) {
        entry->connection_id = -1;
    }
}

// Name and rights are handed out under the lock, so FindRequestSession can use them after the
// entry has changed or gone. If nothing is bound, neither output is written.
bool CKorvaneServerAdminManager::IsConnectionBound(int32_t connection_id, CBrixString* name,
                                                   bool* full_rights) {
    CLockHold guard(lock_);
    CKorvaneServerAdminEntry* entry = FindAdministratorByConnection(connection_id);
    if (entry == nullptr) {
        return false;
    }
    *name = entry->name;
    *full_rights = entry->full_rights != 0;
    return true;
}

// Calls nothing per entry, but appends the entry pointers to list and returns whether at least one
// was added. The entries remain the manager's, so the caller must not delete them.
bool CKorvaneServerAdminManager::ForEachAdministrator(CBrixList& list) {
    CLockHold guard(lock_);
    bool any = false;
    for (void* v = entries_.BeginIteration(); v != nullptr; v = entries_.NextInIteration()) {
        any = list.AddTail(v) || any;
    }
    entries_.EndIteration();
    return any;
}

int32_t CKorvaneServerAdminManager::GetCount() {
    CLockHold guard(lock_);
    return entries_.GetCount();
}
