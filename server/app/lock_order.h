#pragma once

// The order in which the server takes its locks. A thread that holds one may
// take only those below it, never one above: that is what keeps the server
// free of deadlocks. Each lock member says what it guards.
//
//  1. the database manager's lock (CKorvaneServerDatabaseInterfaceManager::lock_):
//     opening, closing and replacing the database
//  2. the request lock (CKorvaneServerDatabaseInterface::lock_): every
//     request, the scheduled backup's tick and the database-user sync run under it
//  3. the item-number lock (CKorvaneServerDatabaseInterfaceManager::item_number_lock_)
//  4. the group manager's lock, then the user manager's lock (a group change
//     walks the users); rights checks take the user manager's lock and give it
//     back before they take the group manager's. The administrator
//     manager's lock stands beside them, never taken with either: it guards
//     the administrator accounts with their session fields (connection,
//     full rights), and is held while they are written into the
//     configuration, so the configuration's lock (COptions::lock_) comes
//     after it. Its password check runs the slow hash under it, so
//     administrator log-ons are checked one at a time.
//  5. one account's or group's own lock (an administrator entry's lock is
//     never taken)
//  6. the engine: the database's lock, a table's lock, then its stores' locks
//     (dictionary and data file, text and BLOB stores, index, free blocks)
//  7. the mail: the send-mail queue's lock (a tick holds it while its
//     attempts run, and a failure notice re-enters it to queue itself), then
//     the list of attempts under way, then one message's socket lock, which
//     a stop takes to cut an attempt; the send log's lock comes last. The
//     attempts themselves, on threads of their own that the tick waits for,
//     take only the send log's lock, the block list's lock (screening the
//     recipient domains) and their own socket lock, never the queue's.
//  8. the transport, in its own order (transport/transaction_context_manager.h):
//     the socket registry, a socket's send lock, its sequencing, the context
//     manager (a socket's outgoing queue's lock comes last, under the send
//     lock); a reply sent under the request lock takes these, and none of
//     them waits for a peer: what the network does not take at once waits in
//     the connection's outgoing queue
