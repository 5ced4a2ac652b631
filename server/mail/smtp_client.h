#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/options/random_number_generator.h"
#include "foundation/sync/lock_hold.h"
#include "foundation/sync/plain_mutex.h"
#include "foundation/text/brix_string.h"
#include "platform/dns_resolver.h"
#include "server/mail/base64_encoder.h"
#include "server/mail/mail_text.h"
#include "server/mail/smtp_command_result.h"

class CCommRBLManager;

// Delivers one mail by SMTP: finds the mail hosts of its server name,
// connects to each in turn until one takes the mail, and runs the dialogue
// (greeting, EHLO, AUTH LOGIN or AUTH PLAIN when an account is set, MAIL
// FROM, RCPT TO, DATA) with the mail written as a MIME multipart message: a
// plain-text and an HTML alternative and optional base64 attachments.
//
// Addresses must be well formed and no header text may hold a line break:
// the setters refuse them, and Send checks again, so that nothing from a
// stored record can add a command, a header or a recipient. The message
// text is made transparent (dot-stuffed, line breaks as CR LF) on the wire.
// Nothing of the account (user name, password) is ever logged.
class CCommSMTPClient {
public:
    static constexpr int32_t kDefaultPort = 25;
    static constexpr int32_t kDefaultReplyTimeout = 5000;
    static constexpr int32_t kDefaultPassPause = 1500;
    static constexpr int32_t kMaxPasses = 4;
    // A reply longer than this is no SMTP reply.
    static constexpr size_t kMaxReplyBytes = 64 * 1024;

    CCommSMTPClient();
    virtual ~CCommSMTPClient();
    CCommSMTPClient(const CCommSMTPClient&) = delete;
    CCommSMTPClient& operator=(const CCommSMTPClient&) = delete;

    // "localhost" in any letter case stands for this computer's address.
    // False (unchanged) for a name with a line break or a blank.
    bool SetServerName(const CBrixString& name);
    const CBrixString& GetServerName() const { return server_name_; }
    void SetPort(int32_t port) { port_ = port; }
    int32_t GetPort() const { return port_; }

    // False (unchanged) for an address that is not well formed.
    bool SetSender(const CBrixString& address);
    const CBrixString& GetSender() const { return sender_; }
    // An empty address is ignored (false); an address that is not well
    // formed is refused (false).
    bool AddRecipient(const CBrixString& address);
    bool AddCopyRecipient(const CBrixString& address);
    const std::vector<CBrixString>& GetRecipients() const { return to_; }
    const std::vector<CBrixString>& GetCopyRecipients() const { return cc_; }
    CBrixString GetFirstRecipient() const { return to_.empty() ? CBrixString() : to_.front(); }
    bool AddAttachment(const CBrixString& path);
    std::vector<CBrixString>& GetAttachments() { return attachments_; }

    // False (unchanged) for a subject with a line break.
    bool SetSubject(const CBrixString& subject);
    const CBrixString& GetSubject() const { return subject_; }
    // Plain text, or a whole HTML document; SetHtmlBody prepares it.
    void SetBody(const CBrixString& body);
    const CBrixString& GetBody() const { return body_; }
    const CBrixString& GetPlainText() const { return plain_text_; }
    void SetUserName(const CBrixString& name) { user_name_ = name; }
    const CBrixString& GetUserName() const { return user_name_; }
    void SetPassword(const CBrixString& password) { password_ = password; }
    const CBrixString& GetPassword() const { return password_; }
    // The name sent with EHLO; empty: this computer's address. False
    // (unchanged) for a text with a line break or a blank.
    bool SetHelloDomain(const CBrixString& domain);
    const CBrixString& GetHelloDomain() const { return hello_domain_; }
    const CBrixString& GetBoundary() const { return boundary_; }

    void SetRepeatPasses(bool repeat) { repeat_passes_ = repeat; }
    bool GetRepeatPasses() const { return repeat_passes_; }
    // How long one reply (and one connect or stalled send) may take.
    void SetReplyTimeout(int32_t milliseconds) { reply_timeout_ = milliseconds; }
    int32_t GetReplyTimeout() const { return reply_timeout_; }
    // The pause between two passes of Send.
    void SetPassPause(int32_t milliseconds) { pass_pause_ = milliseconds; }
    // Where mail hosts are looked up (empty servers: the system's resolver).
    void SetDnsOptions(const DnsQueryOptions& dns) { dns_ = dns; }
    // Screens recipient domains; null or without zones: no screening.
    void SetBlockListManager(CCommRBLManager* manager) { block_list_ = manager; }

    // Prepares the body once: a body that is a whole HTML document is kept;
    // any other text becomes the plain-text part (followed by an empty line)
    // and, escaped, the <pre> block of a small HTML document.
    void SetHtmlBody();
    // A body SetHtmlBody prepared before, with its plain-text part, as kept
    // between runs.
    void SetPreparedBody(const CBrixString& html, const CBrixString& plain_text);

    // The whole delivery; the result index (COMM_SMTP_COMMAND_RESULT_250_OK
    // when a mail host took the mail).
    int32_t Send();
    // Ends a Send under way on another thread at once: its connection is
    // shut down and it tries no further host or pass. Later Sends fail too.
    void Cut();
    bool WasCut() const { return cut_; }

    // Sends the text as it is; with wait, reads the whole reply. The
    // current result index: 34 when nothing could be sent or no reply came,
    // 250 OK after a send without wait.
    int32_t SendCommand(const std::string& text, bool wait, int32_t expected);
    // Reads one whole reply (every line of a multi-line reply) within the
    // reply time-out; true when its code maps to expected.
    bool WaitForReply(int32_t expected);

    int32_t GetResult() const { return result_; }
    int32_t GetStep() const { return step_; }
    // The reply code behind the send's result; 0 when no reply decided it.
    int32_t GetResultReplyCode() const { return result_code_; }
    // True when the mail host refused the mail for good (a 5xx reply).
    bool IsPermanentFailure() const { return result_code_ >= 500 && result_code_ <= 599; }
    const CBrixString& GetReplyText() const { return reply_text_; }
    const std::vector<std::string>& GetReplyLines() const { return reply_lines_; }
    CBrixString GetSMTPCommandResultText() const;

protected:
    // The dialogue with one connected host; the send's value.
    int32_t RunDialogue();
    int32_t SendHello();
    int32_t Authenticate();
    int32_t SendMailFrom();
    int32_t SendRecipients();
    int32_t SendMessageData();
    int32_t SendAttachments();
    int32_t SendEndOfData();
    // One command line; refused (34, nothing sent) when it holds a line break.
    int32_t SendCommandLine(const std::string& line, int32_t expected);
    // A chunk of the message, made transparent, sent without waiting.
    int32_t SendDataChunk(const std::string& chunk);
    std::string BuildHeaderBlock();
    bool IsRecipientScreenedOut();
    bool ConnectTo(const CBrixString& host);
    void CloseConnection();
    bool IsContinuing() const;
    void ResetReplyState();

private:
    CBrixString server_name_;
    int32_t port_;
    std::vector<CBrixString> to_;
    std::vector<CBrixString> cc_;
    std::vector<CBrixString> attachments_;
    std::vector<std::string> reply_lines_;
    CBrixString sender_;
    CBrixString subject_;
    CBrixString body_;
    CBrixString user_name_;
    CBrixString password_;
    CBrixString hello_domain_;
    CBrixString boundary_;
    int32_t step_;
    int32_t result_;
    int32_t reply_code_;
    int32_t result_code_;
    CBrixString reply_text_;
    CBrixString plain_text_;
    bool html_prepared_;
    CCommBase64Encoder encoder_;
    CRandomNumberGenerator random_;
    std::string receive_buffer_;
    bool repeat_passes_;
    int32_t reply_timeout_;
    int32_t pass_pause_;
    DnsQueryOptions dns_;
    CCommRBLManager* block_list_;
    CMailDataStuffer stuffer_;
    bool in_data_;  // the host takes what comes as message text
    std::atomic<bool> cut_;
    // Guards socket_ against Cut from another thread: the sending thread
    // changes it only under the lock, and Cut only shuts it down.
    CPlainMutex socket_lock_;
    int socket_;
};
