/*
 * Saves the pending mail queue to one binary file and reads it back. The file holds a magic, a
 * version, a message count, one length-prefixed record per message and a final checksum over all
 * that precedes it. Writer and Reader handle the single fields, and WriteMessage and ReadMessage
 * must go through them in the same order, because nothing in the file names a field. Loading is
 * all or nothing: one bad record makes the whole file unreadable and leaves the caller's list
 * empty.
 */
#include "server/mail/send_mail_queue_file.h"

#include <cstring>
#include <string>

#include "foundation/files/file_interface.h"
#include "foundation/files/folders.h"
#include "foundation/storage/checksum.h"
#include "foundation/storage/coding.h"
#include "server/mail/mail_text.h"

namespace {

// Four bytes without a terminating zero, so it is written and compared by its size, not as a C
// string.
constexpr char kMagic[4] = {'K', 'V', 'M', 'Q'};
// Any other number is refused on load. A change to the fields or their order needs a new one, or
// old files would be read with the wrong layout.
constexpr uint32_t kVersion = 1;
// A file larger than this is no queue of ours; nothing reads it whole.
constexpr int64_t kMaxFileBytes = int64_t{1} << 30;

// Builds the bytes in memory. Data of variable size is preceded by its length in 32 bits: the text
// "Hi" takes 6 bytes, 4 for the length and 2 for the characters.
class Writer {
public:
    void Fixed32(uint32_t value) {
        char bytes[4];
        EncodeFixed32(bytes, value);
        out_.append(bytes, sizeof bytes);
    }
    void Fixed64(uint64_t value) {
        char bytes[8];
        EncodeFixed64(bytes, value);
        out_.append(bytes, sizeof bytes);
    }
    void Bytes(const void* data, size_t length) {
        Fixed32(static_cast<uint32_t>(length));
        out_.append(static_cast<const char*>(data), length);
    }
    void Text(const CBrixString& text) {
        const std::string utf8 = MailTextToUtf8(text);
        Bytes(utf8.data(), utf8.size());
    }
    void Texts(const std::vector<CBrixString>& texts) {
        Fixed32(static_cast<uint32_t>(texts.size()));
        for (const CBrixString& text : texts) {
            Text(text);
        }
    }
    std::string& out() { return out_; }

private:
    std::string out_;
};

// Reads fields from a span; once a read runs past the end every later read
// fails too, so a caller checks ok() once at the end.
class Reader {
public:
    Reader(const char* data, size_t length) : data_(data), left_(length) {}

    uint32_t Fixed32() {
        if (!Take(4)) {
            return 0;
        }
        return DecodeFixed32(data_ - 4);
    }
    uint64_t Fixed64() {
        if (!Take(8)) {
            return 0;
        }
        return DecodeFixed64(data_ - 8);
    }
    uint8_t Byte() { return Take(1) ? static_cast<uint8_t>(data_[-1]) : 0; }
    std::string Bytes() {
        const uint32_t length = Fixed32();
        // Checked before the string is built, so a damaged length larger than the record allocates
        // nothing.
        if (!Take(length)) {
            return std::string();
        }
        return std::string(data_ - length, length);
    }
    CBrixString Text() { return CBrixString(Bytes().c_str()); }
    // False as soon as a text's add is refused: a saved address that is not
    // well formed now makes the file suspect.
    bool Texts(CCommSMTPMailMessage* message, bool (CCommSMTPMailMessage::*add)(const CBrixString&)) {
        const uint32_t count = Fixed32();
        // The test of ok_ ends the loop at the first failed read, however large a damaged count
        // is.
        for (uint32_t i = 0; i < count && ok_; ++i) {
            if (!(message->*add)(Text())) {
                ok_ = false;
            }
        }
        return ok_;
    }
    bool ok() const { return ok_; }
    // Stricter than ok(): unread bytes left over count as a mismatch too.
    bool done() const { return ok_ && left_ == 0; }

private:
    // Moves past the bytes first, which is why the callers decode from data_ minus the size.
    // Comparing the count with what is left avoids forming a pointer beyond the span: with 3 bytes
    // left, a 4-byte read fails and moves nothing.
    bool Take(size_t count) {
        if (!ok_ || count > left_) {
            ok_ = false;
            return false;
        }
        data_ += count;
        left_ -= count;
        return true;
    }

    const char* data_;
    size_t left_;
    bool ok_ = true;
};

// The server, port and account are not written; LoadQueue sets them afresh on the loaded messages.
void WriteMessage(const CCommSMTPMailMessage& message, Writer* w) {
    w->Fixed32(static_cast<uint32_t>(message.GetState()));
    w->Fixed32(static_cast<uint32_t>(message.GetAttempts()));
    w->Fixed64(static_cast<uint64_t>(message.GetQueuedTime()));
    w->Fixed64(static_cast<uint64_t>(message.GetLastAttemptTime()));
    const char notice = message.GetFailureNotice() ? 1 : 0;
    w->out().append(&notice, 1);
    w->Text(message.GetSender());
    w->Text(message.GetSubject());
    w->Text(message.GetBody());
    w->Text(message.GetPlainText());
    w->Text(message.GetDataLocation());
    w->Texts(message.GetRecipients());
    w->Texts(message.GetCopyRecipients());
    // GetAttachments is not const: the list is the same either way.
    w->Texts(const_cast<CCommSMTPMailMessage&>(message).GetAttachments());
    const std::vector<uint8_t>& data = message.GetAttachmentData();
    w->Bytes(data.data(), data.size());
}

std::unique_ptr<CCommSMTPMailMessage> ReadMessage(Reader* r) {
    auto message = std::make_unique<CCommSMTPMailMessage>();
    const int32_t state = static_cast<int32_t>(r->Fixed32());
    const int32_t attempts = static_cast<int32_t>(r->Fixed32());
    const int64_t queued = static_cast<int64_t>(r->Fixed64());
    const int64_t last_attempt = static_cast<int64_t>(r->Fixed64());
    const uint8_t notice = r->Byte();
    // The texts are read into locals first, and a single check of ok() then covers all fields so
    // far, since a failed read makes the later ones fail as well.
    const CBrixString sender = r->Text();
    const CBrixString subject = r->Text();
    const CBrixString body = r->Text();
    const CBrixString plain = r->Text();
    const CBrixString location = r->Text();
    // Only a message still to be sent is ever saved.
    if (!r->ok() || (state != CCommSMTPMailMessage::kStateNew &&
                     state != CCommSMTPMailMessage::kStateWaiting) ||
        attempts < 0 || notice > 1) {
        return nullptr;
    }
    // The setters check the texts again: nothing read from a file may add a
    // header line or a command.
    if (!message->SetSender(sender) || !message->SetSubject(subject) ||
        !r->Texts(message.get(), &CCommSMTPMailMessage::AddRecipient) ||
        !r->Texts(message.get(), &CCommSMTPMailMessage::AddCopyRecipient) ||
        !r->Texts(message.get(), &CCommSMTPMailMessage::AddAttachment)) {
        return nullptr;
    }
    const std::string data = r->Bytes();
    if (!r->ok()) {
        return nullptr;
    }
    // Restoring the count and both times lets retries and the give-up limit carry on across a
    // restart: a message queued three hours before it is loaded still counts as three hours old.
    message->SetState(state);
    message->SetAttempts(attempts);
    message->SetQueuedTime(queued);
    message->SetLastAttemptTime(last_attempt);
    message->SetFailureNotice(notice == 1);
    message->SetPreparedBody(body, plain);
    message->SetDataLocation(location);
    if (!data.empty()) {
        // The size fits int32_t because ReadQueueFile accepts no file above 2^30 bytes.
        message->SetAttachmentData(reinterpret_cast<const uint8_t*>(data.data()),
                                   static_cast<int32_t>(data.size()));
    }
    return message;
}

bool ReadQueueFile(const CBrixString& path, std::string* contents) {
    CFileInterface file;
    if (!file.OpenForRead(path)) {
        return false;
    }
    const int64_t size = file.GetSize();
    if (size < 0 || size > kMaxFileBytes) {
        return false;
    }
    contents->resize(static_cast<size_t>(size));
    // An empty file counts as read here and is turned down by the caller's length check. The size
    // limit also keeps the cast to int32_t exact.
    return size == 0 ||
           file.Read(contents->data(), static_cast<int32_t>(size), nullptr, true);
}

}  // namespace

bool SaveSendMailQueue(const CBrixString& path,
                       const std::vector<const CCommSMTPMailMessage*>& messages) {
    Writer w;
    w.out().append(kMagic, sizeof kMagic);
    w.Fixed32(kVersion);
    w.Fixed32(static_cast<uint32_t>(messages.size()));
    for (const CCommSMTPMailMessage* message : messages) {
        // Each record is built apart so that its length can go in front; the loader uses that
        // length to check that the fields fill the record exactly.
        Writer record;
        WriteMessage(*message, &record);
        w.Bytes(record.out().data(), record.out().size());
    }
    // The checksum is computed before its own 4 bytes are appended. The loader must pass the same
    // last two arguments to get the same value.
    w.Fixed32(Crc32(w.out().data(), w.out().size(), 0xffffffffu, false));
    return WriteFileAtomically(path, w.out().data(), static_cast<int64_t>(w.out().size()), true);
}

SendMailQueueLoad LoadSendMailQueue(const CBrixString& path,
                                    std::vector<std::unique_ptr<CCommSMTPMailMessage>>* messages) {
    messages->clear();
    if (!PathExists(path)) {
        return SendMailQueueLoad::kMissing;
    }
    std::string contents;
    // The smallest valid file has 16 bytes: magic, version, a count of 0 and the checksum, 4 bytes
    // each. The length is tested first, so the comparison and the subtraction below stay within
    // the contents.
    if (!ReadQueueFile(path, &contents) || contents.size() < sizeof kMagic + 12 ||
        std::memcmp(contents.data(), kMagic, sizeof kMagic) != 0) {
        return SendMailQueueLoad::kUnreadable;
    }
    const size_t body = contents.size() - 4;
    if (DecodeFixed32(contents.data() + body) !=
        Crc32(contents.data(), body, 0xffffffffu, false)) {
        return SendMailQueueLoad::kUnreadable;
    }
    // Leaves out the magic and the checksum; for a file of 16 bytes the reader gets the 8 that
    // hold version and count.
    Reader r(contents.data() + sizeof kMagic, body - sizeof kMagic);
    if (r.Fixed32() != kVersion) {
        return SendMailQueueLoad::kUnreadable;
    }
    const uint32_t count = r.Fixed32();
    for (uint32_t i = 0; i < count && r.ok(); ++i) {
        const std::string record = r.Bytes();
        Reader fields(record.data(), record.size());
        std::unique_ptr<CCommSMTPMailMessage> message = ReadMessage(&fields);
        if (message == nullptr || !fields.done()) {
            // Drops the messages already read from earlier records, so the caller does not take
            // part of a damaged queue for the whole.
            messages->clear();
            return SendMailQueueLoad::kUnreadable;
        }
        messages->push_back(std::move(message));
    }
    // Also catches bytes after the last counted record, for example a count of 2 in front of three
    // records.
    if (!r.done()) {
        messages->clear();
        return SendMailQueueLoad::kUnreadable;
    }
    return SendMailQueueLoad::kLoaded;
}
