#pragma once

#include <memory>
#include <vector>

#include "foundation/text/brix_string.h"
#include "server/mail/smtp_mail_message.h"

// The send-mail queue as it is kept between runs of the server, so that mail
// not yet delivered at a stop is sent after the next start.
//
// One file, written whole and replaced in one step (owner-only, since mail
// texts can be private):
//   "KVMQ", version (fixed32), message count (fixed32),
//   per message: its length (fixed32) and its fields (below),
//   CRC-32 of everything before it (fixed32).
// Message fields: state, attempts (fixed32), queued time, last attempt time
// (fixed64 file times), failure-notice flag (one byte); sender, subject,
// HTML body, plain text, data location (texts); the To, CC and attachment
// lists (count, then texts); the attachment data (length, then bytes).
// A text is its UTF-8 length (fixed32) and bytes. Where and how a message is
// delivered (mail host, port, account) is not kept: the settings of the run
// that loads it apply, and no password reaches the disk.

// Writes the messages; false when the file could not be replaced.
bool SaveSendMailQueue(const CBrixString& path,
                       const std::vector<const CCommSMTPMailMessage*>& messages);

enum class SendMailQueueLoad {
    kLoaded,      // every saved message is in *messages
    kMissing,     // no file: nothing was saved
    kUnreadable,  // cannot be read, torn or not a queue file; *messages empty
};

// Reads the saved messages in queue order, each prepared (its HTML body set)
// and in the state it was saved in.
SendMailQueueLoad LoadSendMailQueue(const CBrixString& path,
                                    std::vector<std::unique_ptr<CCommSMTPMailMessage>>* messages);
