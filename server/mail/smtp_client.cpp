/*
 * Sends one mail over SMTP on a plain IPv4 socket. The setters collect and check addresses, texts
 * and attachment paths, then Send prepares the body, looks up the mail hosts and runs the dialogue
 * with one host after another until one accepts, repeating in passes. The dialogue steps share
 * result_ and reply_code_, which SendCommand and WaitForReply rewrite for each command, and
 * IsContinuing reads result_ to decide whether the next step may run. Message text goes through
 * one stuffer_ per connection, and in_data_ tells Send whether QUIT may still be sent.
 * socket_lock_ lets Cut shut the socket down from another thread while Send is at work.
 */
#include "server/mail/smtp_client.h"

#include <cctype>
#include <chrono>
#include <thread>

#include "admin_protocol/host_checks.h"
#include "foundation/files/file_interface.h"
#include "foundation/files/file_paths.h"
#include "foundation/files/folders.h"
#include "foundation/time/date_text.h"
#include "foundation/time/file_time.h"
#include "foundation/time/local_calendar.h"
#include "platform/host_names.h"
#include "platform/tcp_socket.h"
#include "server/mail/mx_lookup.h"
#include "transport/network_address.h"
#include "transport/rbl_manager.h"

namespace {

// A placeholder until a real server name is set.
constexpr char kInitialServerName[] = "mail.invalid";
// Base64 text of an attachment goes out in lines of this length.
constexpr size_t kAttachmentLineLength = 77;

// Used for names that become a command argument or a host to look up: a space or tab inside would
// split the argument in two.
bool HasBlank(const std::string& text) {
    return text.find_first_of(" \t") != std::string::npos;
}

std::string Lower(std::string text) {
    for (char& c : text) {
        // The cast to unsigned char is needed because tolower is undefined for negative values,
        // which bytes above 127 are where char is signed.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

// Days from 1970-01-01 of a civil date (proleptic Gregorian).
int64_t DaysFromCivil(int64_t year, int64_t month, int64_t day) {
    // Years are counted from March, so January and February belong to the year before and a leap
    // day comes last in its year. For 1970-01-01 the year becomes 1969.
    year -= month <= 2 ? 1 : 0;
    // C++ division rounds toward zero, so 399 is taken off negative years first to get the era of
    // 400 years that lies below.
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const int64_t year_of_era = year - era * 400;
    // March counts as month 0, and the 153/5 factor spreads months of 30 and 31 days. January 1
    // gives (153 * 10 + 2) / 5 + 1 - 1 = 306.
    const int64_t day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t day_of_era =
        year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
    // An era has 146097 days, and 719468 moves day zero to 1970-01-01. That date has era 4, year
    // 369 and day 135080 of the era: 584388 + 135080 - 719468 = 0.
    return era * 146097 + day_of_era - 719468;
}

// "+hhmm" or "-hhmm": how far local time is from UTC at t.
std::string FormatZoneOffset(int64_t t) {
    SYSTEMTIME local{};
    // When the local time cannot be had, the offset falls back to UTC so that the Date header
    // still ends in a valid zone.
    if (!ToLocalSystemTime(t, &local)) {
        return "+0000";
    }
    // The local clock reading is turned into seconds as if it were UTC, so its difference from the
    // real UTC seconds is the zone offset, daylight saving included.
    const int64_t local_seconds = DaysFromCivil(local.wYear, local.wMonth, local.wDay) * 86400 +
                                  local.wHour * 3600 + local.wMinute * 60 + local.wSecond;
    const int64_t utc_seconds = t / kFileTimeSecond - kSecondsFrom1601To1970;
    int64_t minutes = (local_seconds - utc_seconds) / 60;
    const char sign = minutes < 0 ? '-' : '+';
    if (minutes < 0) {
        minutes = -minutes;
    }
    char text[8];
    text[0] = sign;
    // The sign is already stored, so the digits come from a value that is not negative. 330
    // minutes gives 0, 5, 3 and 0, hence "+0530".
    text[1] = static_cast<char>('0' + (minutes / 600) % 10);
    text[2] = static_cast<char>('0' + (minutes / 60) % 10);
    text[3] = static_cast<char>('0' + (minutes % 60) / 10);
    text[4] = static_cast<char>('0' + minutes % 10);
    text[5] = 0;
    return text;
}

// A whole HTML document: it starts with its html element (or a doctype) and
// closes it. A plain text that merely mentions the tags is no document.
bool IsHtmlDocument(const std::string& body) {
    // Tags are compared in lower case, so "<HTML>" counts too. Only blanks and line ends may stand
    // before the opening tag; a text that begins with anything else is treated as plain text.
    const std::string lower = Lower(body);
    const size_t start = lower.find_first_not_of(" \t\r\n");
    if (start == std::string::npos) {
        return false;
    }
    const bool opens =
        lower.compare(start, 5, "<html") == 0 || lower.compare(start, 14, "<!doctype html") == 0;
    return opens && lower.find("</html>") != std::string::npos;
}

// The label follows the bytes really sent, so a text is called utf-8 only when it goes beyond
// ASCII.
const char* CharsetOf(const std::string& text) {
    return IsAsciiMailText(text) ? "us-ascii" : "utf-8";
}

// Reads the whole file into *bytes. An empty file is a success with no bytes, while a missing or
// oversized file or a failed read gives false.
bool ReadAttachmentFile(const CBrixString& path, std::string* bytes) {
    CFileInterface file;
    if (!file.OpenForRead(path)) {
        return false;
    }
    const int64_t size = file.GetSize();
    // Attachments go whole into one mail; a file past this is no attachment.
    constexpr int64_t kMaxAttachmentSize = 64 * 1024 * 1024;
    // The upper bound also keeps the size within int32_t, which the cast in the read below relies
    // on.
    if (size < 0 || size > kMaxAttachmentSize) {
        return false;
    }
    bytes->assign(static_cast<size_t>(size), '\0');
    uint32_t read = 0;
    const bool ok = size == 0 || file.Read(bytes->data(), static_cast<int32_t>(size), &read, true);
    file.Close();
    return ok;
}

}  // namespace

CCommSMTPClient::CCommSMTPClient()
    : server_name_(kInitialServerName),
      port_(kDefaultPort),
      step_(COMM_SMTP_STEP_SOCKET_CONNECTION),
      result_(COMM_SMTP_COMMAND_RESULT_554_TRANSACTION_FAILED),
      reply_code_(0),
      result_code_(0),
      html_prepared_(false),
      repeat_passes_(true),
      reply_timeout_(kDefaultReplyTimeout),
      pass_pause_(kDefaultPassPause),
      block_list_(nullptr),
      in_data_(false),
      cut_(false),
      socket_(kPlatformInvalidSocket) {
    // The boundary is drawn once per client, because the header block, the delimiters between
    // parts and the closing line must all carry the same text, whichever host or pass they go to.
    random_.SetRange(1, 2000000000);
    boundary_.Format("Message_Boundary_%ld", random_.Next());
}

CCommSMTPClient::~CCommSMTPClient() {
    CloseConnection();
}

// A refused name leaves the earlier one in place. The name is looked up for mail hosts only when
// Send runs, so success here does not mean that the server exists.
bool CCommSMTPClient::SetServerName(const CBrixString& name) {
    const std::string text = MailTextToUtf8(name);
    if (text.empty() || HasMailLineBreak(name) || HasBlank(text)) {
        return false;
    }
    // "localhost", in any letter case, is replaced by this machine's own address before it reaches
    // the mail host lookup.
    if (Lower(text) == "localhost") {
        server_name_ = GetLocalHostAddress();
    } else {
        server_name_ = name;
    }
    return true;
}

// Send tests the sender again and also refuses a mail whose sender is empty.
bool CCommSMTPClient::SetSender(const CBrixString& address) {
    if (!IsWellFormedEmailAddress(address)) {
        return false;
    }
    sender_ = address;
    return true;
}

// Addresses are kept in the order added and duplicates are not removed, so an address added twice
// gets two RCPT commands and stands twice in the To line.
bool CCommSMTPClient::AddRecipient(const CBrixString& address) {
    if (address.IsEmpty() || !IsWellFormedEmailAddress(address)) {
        return false;
    }
    to_.push_back(address);
    return true;
}

bool CCommSMTPClient::AddCopyRecipient(const CBrixString& address) {
    if (address.IsEmpty() || !IsWellFormedEmailAddress(address)) {
        return false;
    }
    cc_.push_back(address);
    return true;
}

// Only the path is kept. Send checks that the file exists and SendAttachments reads it, so it has
// to stay in place until the mail has gone out.
bool CCommSMTPClient::AddAttachment(const CBrixString& path) {
    if (path.IsEmpty() || HasMailLineBreak(path)) {
        return false;
    }
    attachments_.push_back(path);
    return true;
}

// A line break would end the Subject header and let the rest of the text pass as further headers.
// An empty subject is taken here, but Send refuses to send with it.
bool CCommSMTPClient::SetSubject(const CBrixString& subject) {
    if (HasMailLineBreak(subject)) {
        return false;
    }
    subject_ = subject;
    return true;
}

void CCommSMTPClient::SetBody(const CBrixString& body) {
    body_ = body;
    // The plain text belongs to the body it was made from, so it goes together with the old body.
    // Clearing the flag lets SetHtmlBody prepare the new one.
    plain_text_.Empty();
    html_prepared_ = false;
}

// An empty domain is allowed and makes SendHello use the local host address instead.
bool CCommSMTPClient::SetHelloDomain(const CBrixString& domain) {
    const std::string text = MailTextToUtf8(domain);
    if (HasMailLineBreak(domain) || HasBlank(text)) {
        return false;
    }
    hello_domain_ = domain;
    return true;
}

// Turns a plain body into an HTML document and keeps the original as the plain text alternative. A
// body that is already a document, or is empty, stays as it is and gets no plain text.
void CCommSMTPClient::SetHtmlBody() {
    // Send calls this in each pass. The flag also protects a body given to SetPreparedBody, which
    // would otherwise be wrapped if it were not a whole document.
    if (html_prepared_) {
        return;
    }
    html_prepared_ = true;
    const std::string body = MailTextToUtf8(body_);
    if (body.empty() || IsHtmlDocument(body)) {
        return;
    }
    // The original has to be saved before body_ is overwritten below. SendMessageData puts the
    // next delimiter directly after the plain text without a line break of its own, so the text
    // brings its own line end.
    plain_text_ = body_;
    plain_text_ += "\r\n\r\n";
    std::string html = "<html>\r\n";
    html += "<meta http-equiv=\"Content-Language\" content=\"en-us\">\r\n";
    html += "<meta name=\"GENERATOR\" content=\"Trevanta\">\r\n";
    html += "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=";
    html += IsAsciiMailText(body) ? "windows-1252" : "utf-8";
    html += "\">\r\n";
    // The pre element keeps the line breaks and runs of spaces of the plain text, which HTML would
    // otherwise fold together.
    html += "<body>\r\n<pre>\r\n";
    html += EscapeHtmlText(body);
    html += "\r\n</pre>\r\n</body>\r\n</html>\r\n";
    body_ = CBrixString(html.c_str());
}

// Takes both forms as they stand. Setting the flag keeps SetHtmlBody from wrapping the body again
// or replacing the plain text.
void CCommSMTPClient::SetPreparedBody(const CBrixString& html, const CBrixString& plain_text) {
    body_ = html;
    plain_text_ = plain_text;
    html_prepared_ = true;
}

CBrixString CCommSMTPClient::GetSMTPCommandResultText() const {
    return FormatSMTPCommandResultText(result_, step_);
}

// Run before each command. Dropping unread bytes keeps the rest of an earlier reply from being
// taken for the answer to the next command, and a reply code of 0 means that no whole reply has
// come.
void CCommSMTPClient::ResetReplyState() {
    result_ = COMM_SMTP_COMMAND_RESULT_GENERAL_ERROR;
    reply_code_ = 0;
    reply_text_.Empty();
    receive_buffer_.clear();
    reply_lines_.clear();
}

// Judges the last command through result_, not the value a step returned. 354 is not among the
// results, but the data chunks sent after DATA set 250 themselves.
bool CCommSMTPClient::IsContinuing() const {
    return result_ == COMM_SMTP_COMMAND_RESULT_220_SERVICE_READY ||
           result_ == COMM_SMTP_COMMAND_RESULT_235_AUTHENTICATION_SUCCESSFUL ||
           result_ == COMM_SMTP_COMMAND_RESULT_250_OK;
}

// Leaves result_ alone, so when a later host cannot be reached, Send still reports what an earlier
// host answered.
bool CCommSMTPClient::ConnectTo(const CBrixString& host) {
    CloseConnection();
    PlatformIPv4Endpoint endpoint;
    if (cut_ || port_ < 1 || port_ > 65535 || !ResolveSocketAddress(host, port_, &endpoint)) {
        return false;
    }
    const int fd = PlatformTcpCreate();
    if (fd < 0) {
        return false;
    }
    {
        // The lock covers only the store and is released before the connect, so Cut need not wait
        // for it. A Cut that came just before found no socket and only set the flag, which the
        // test after the connect picks up.
        CLockHold hold(socket_lock_);
        socket_ = fd;
    }
    int32_t error = 0;
    // A cut during the connect shuts the socket down, which a connect
    // under way may not notice: look again once it ends.
    if (!PlatformTcpConnect(fd, endpoint.address, endpoint.port, reply_timeout_, &error) ||
        cut_) {
        CloseConnection();
        return false;
    }
    PlatformTcpSetSendTimeout(fd, reply_timeout_);
    // The stuffer keeps state between chunks, and what an aborted message left in it must not
    // reach the next host.
    stuffer_ = CMailDataStuffer();
    return true;
}

// Can be called repeatedly, since a closed socket is marked invalid. Closing and marking happen
// under one lock, so Cut cannot shut down a descriptor number that has already been given to
// something else.
void CCommSMTPClient::CloseConnection() {
    CLockHold hold(socket_lock_);
    if (socket_ >= 0) {
        PlatformTcpClose(socket_);
        socket_ = kPlatformInvalidSocket;
    }
}

// Only shuts the socket down and leaves the closing to CloseConnection, because the sending thread
// may still be using the descriptor. The flag stays set, so ConnectTo refuses any further host.
void CCommSMTPClient::Cut() {
    CLockHold hold(socket_lock_);
    cut_ = true;
    if (socket_ >= 0) {
        PlatformTcpShutdown(socket_, false);
    }
}

// Returns the mapped result of the reply, or the general error when nothing could be sent or no
// valid reply came. The expected value does not change what is returned.
int32_t CCommSMTPClient::SendCommand(const std::string& text, bool wait, int32_t expected) {
    ResetReplyState();
    if (socket_ < 0 || text.empty()) {
        return result_;
    }
    int32_t error = 0;
    if (!PlatformTcpSendAll(socket_, reinterpret_cast<const uint8_t*>(text.data()),
                            static_cast<int64_t>(text.size()), &error)) {
        return result_;
    }
    if (!wait) {
        // No answer is read here, so 250 only means that the bytes were handed to the socket.
        // reply_code_ stays 0, which tells it apart from a real reply.
        result_ = COMM_SMTP_COMMAND_RESULT_250_OK;
        return result_;
    }
    WaitForReply(expected);
    return result_;
}

// Returns true only for the expected result, but a complete reply of another kind is stored as
// well, and callers read it from result_. On a timeout, a closed connection or a malformed line,
// result_ stays at the general error and reply_code_ at 0.
bool CCommSMTPClient::WaitForReply(int32_t expected) {
    result_ = COMM_SMTP_COMMAND_RESULT_GENERAL_ERROR;
    reply_code_ = 0;
    reply_text_.Empty();
    reply_lines_.clear();
    if (socket_ < 0) {
        return false;
    }
    // One deadline covers the whole reply, so a host that sends it in small pieces cannot stretch
    // the wait.
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(reply_timeout_);
    std::vector<std::string> texts;
    int32_t code = 0;
    for (;;) {
        // Take every whole line there is; the reply ends with a line whose
        // code is not followed by "-".
        size_t end;
        while ((end = receive_buffer_.find('\n')) != std::string::npos) {
            std::string line = receive_buffer_.substr(0, end);
            receive_buffer_.erase(0, end + 1);
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            // A valid line is three digits, followed by nothing, a space or a hyphen.
            if (line.size() < 3 || !std::isdigit(static_cast<unsigned char>(line[0])) ||
                !std::isdigit(static_cast<unsigned char>(line[1])) ||
                !std::isdigit(static_cast<unsigned char>(line[2])) ||
                (line.size() > 3 && line[3] != ' ' && line[3] != '-')) {
                return false;  // not an SMTP reply
            }
            code = (line[0] - '0') * 100 + (line[1] - '0') * 10 + (line[2] - '0');
            std::string text = line.size() > 4 ? line.substr(4) : std::string();
            const size_t first = text.find_first_not_of(" \t");
            const size_t last = text.find_last_not_of(" \t");
            text =
                first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
            texts.push_back(text);
            // "250-first" followed by "250 last" gives code 250, reply text "first" and both texts
            // in reply_lines_. A bare "250" ends the reply too.
            if (line.size() == 3 || line[3] == ' ') {
                reply_code_ = code;
                result_ = MapSMTPReplyCode(code);
                reply_text_ = CBrixString(texts.front().c_str());
                for (const std::string& t : texts) {
                    if (!t.empty()) {
                        reply_lines_.push_back(t);
                    }
                }
                return result_ == expected;
            }
        }
        // Whole lines have been taken out above, so this bounds a single line that has not ended
        // yet, not the reply as a whole.
        if (receive_buffer_.size() > kMaxReplyBytes) {
            return false;
        }
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) {
            return false;
        }
        // The conversion drops fractions, so 0.4 ms left would become a wait of 0. Adding 1 makes
        // it a real wait of 1 ms.
        const int wait_ms = static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count() + 1);
        PlatformSocketReadiness ready;
        if (PlatformTcpWait(socket_, -1, wait_ms, &ready) <= 0) {
            return false;
        }
        uint8_t buffer[4096];
        int32_t error = 0;
        const int64_t n = PlatformTcpReceive(socket_, buffer, sizeof buffer, &error);
        if (n == 0) {
            return false;  // the host closed the connection
        }
        if (n < 0) {
            // The socket was reported ready but had nothing to read; the loop waits again with the
            // time that is left.
            if (error == kSocketErrorWouldBlock) {
                continue;
            }
            return false;
        }
        receive_buffer_.append(reinterpret_cast<const char*>(buffer), static_cast<size_t>(n));
    }
}

// A line break inside the text would reach the host as a second command, so such a line is not
// sent and counts as a general error.
int32_t CCommSMTPClient::SendCommandLine(const std::string& line, int32_t expected) {
    if (HasMailLineBreak(line)) {
        ResetReplyState();
        return result_;
    }
    return SendCommand(line + "\r\n", true, expected);
}

int32_t CCommSMTPClient::SendDataChunk(const std::string& chunk) {
    return SendCommand(stuffer_.Stuff(chunk), false, COMM_SMTP_COMMAND_RESULT_250_OK);
}

// True when the address of a recipient's domain is on the block list; one such recipient holds
// back the whole mail. A domain that does not resolve is let through, as is everything when the
// list is absent, disabled or has no zones.
bool CCommSMTPClient::IsRecipientScreenedOut() {
    if (block_list_ == nullptr || !block_list_->IsEnabled() || block_list_->GetZoneCount() < 1) {
        return false;
    }
    for (const std::vector<CBrixString>* list : {&to_, &cc_}) {
        for (const CBrixString& address : *list) {
            const CBrixString domain = GetEmailDomain(address);
            const CBrixString resolved = ResolveHostAddress(domain);
            if (resolved.GetLength() > 0 && !block_list_->IsAddressAllowed(resolved)) {
                return true;
            }
        }
    }
    return false;
}

// Returns the final result, with step_ telling how far the mail got and result_code_ the host's
// reply code, or 0 when no reply stands behind the result.
int32_t CCommSMTPClient::Send() {
    result_ = COMM_SMTP_COMMAND_RESULT_GENERAL_ERROR;
    result_code_ = 0;
    step_ = COMM_SMTP_STEP_SOCKET_CONNECTION;
    // Checked again here: the lists and texts could have been filled by a
    // subclass without the setters.
    bool sound = !subject_.IsEmpty() && !to_.empty() && !sender_.IsEmpty() &&
                 IsWellFormedEmailAddress(sender_) && !HasMailLineBreak(subject_);
    for (const std::vector<CBrixString>* list : {&to_, &cc_}) {
        for (const CBrixString& address : *list) {
            sound = sound && IsWellFormedEmailAddress(address);
        }
    }
    if (!sound) {
        return result_;
    }
    // A mail without one of its attachments is not sent at all.
    for (const CBrixString& path : attachments_) {
        if (!FileExists(path)) {
            step_ = COMM_SMTP_STEP_ATTACHMENTS;
            result_ = COMM_SMTP_COMMAND_RESULT_ATTACHMENT_PROCESSING_FAILURE;
            return result_;
        }
    }
    // Each pass screens the recipients and looks up the hosts anew. result_ is not reset between
    // passes, so the last answer survives a pass in which no host can be reached.
    for (int32_t pass = 1; pass <= kMaxPasses; ++pass) {
        step_ = COMM_SMTP_STEP_SOCKET_CONNECTION;
        SetHtmlBody();
        if (IsRecipientScreenedOut()) {
            result_ = COMM_SMTP_COMMAND_RESULT_RBL_FAILURE;
            result_code_ = 0;
        } else {
            std::vector<CBrixString> hosts;
            LookupMailHosts(server_name_, &hosts, dns_);
            for (const CBrixString& host : hosts) {
                if (result_ == COMM_SMTP_COMMAND_RESULT_250_OK || cut_) {
                    break;
                }
                if (!ConnectTo(host)) {
                    continue;
                }
                in_data_ = false;
                const int32_t value = RunDialogue();
                // Both values are saved before QUIT, because that command overwrites result_ and
                // reply_code_ with its own outcome.
                const int32_t value_code = reply_code_;
                // Inside unfinished data QUIT would be taken for message
                // text; closing alone makes the host drop the transaction.
                if (!in_data_) {
                    SendCommandLine("QUIT", COMM_SMTP_COMMAND_RESULT_221_SERVICE_CLOSING);
                }
                CloseConnection();
                result_ = value;
                // The code is kept only if it leads to this very result. A failure found on this
                // side, such as an unreadable attachment, is reported with code 0.
                result_code_ = value == MapSMTPReplyCode(value_code) ? value_code : 0;
            }
        }
        // Another pass cannot change a refusal for good.
        if (result_ == COMM_SMTP_COMMAND_RESULT_250_OK || cut_ || !repeat_passes_ ||
            pass == kMaxPasses ||
            IsPermanentFailure() || result_ == COMM_SMTP_COMMAND_RESULT_RBL_FAILURE ||
            result_ == COMM_SMTP_COMMAND_RESULT_ATTACHMENT_PROCESSING_FAILURE) {
            break;
        }
        // A Cut does not shorten this pause; the next pass then stops before connecting to any
        // host.
        std::this_thread::sleep_for(std::chrono::milliseconds(pass_pause_));
    }
    return result_;
}

int32_t CCommSMTPClient::RunDialogue() {
    // Clears bytes left from the previous connection, since WaitForReply itself keeps the receive
    // buffer.
    ResetReplyState();
    WaitForReply(COMM_SMTP_COMMAND_RESULT_220_SERVICE_READY);
    if (result_ != COMM_SMTP_COMMAND_RESULT_220_SERVICE_READY &&
        result_ != COMM_SMTP_COMMAND_RESULT_250_OK) {
        return result_;
    }
    int32_t value = SendHello();
    if (IsContinuing()) {
        value = SendMailFrom();
    }
    if (IsContinuing()) {
        value = SendRecipients();
    }
    if (IsContinuing()) {
        value = SendMessageData();
    }
    if (IsContinuing() && !attachments_.empty()) {
        value = SendAttachments();
        // Returning here passes over SendEndOfData. If the host answered DATA with 354, in_data_
        // is still set and Send closes the connection without QUIT, so the partial mail is never
        // completed.
        if (value == COMM_SMTP_COMMAND_RESULT_ATTACHMENT_PROCESSING_FAILURE) {
            // The mail is incomplete without it: QUIT drops the transaction.
            reply_code_ = 0;
            return value;
        }
    }
    if (IsContinuing()) {
        value = SendEndOfData();
    }
    return value;
}

int32_t CCommSMTPClient::SendHello() {
    step_ = COMM_SMTP_STEP_HELLO;
    std::string hello = MailTextToUtf8(hello_domain_);
    if (hello.empty()) {
        hello = MailTextToUtf8(GetLocalHostAddress());
    }
    if (IsCanonicalDottedQuad(CBrixString(hello.c_str()))) {
        hello = "[" + hello + "]";  // an address goes as an address literal
    }
    int32_t value = SendCommandLine("EHLO " + hello, COMM_SMTP_COMMAND_RESULT_250_OK);
    // Logging in is tried only when a user name or a password is set. Its result replaces that of
    // EHLO, and IsContinuing accepts the 235 of a successful login.
    if (value == COMM_SMTP_COMMAND_RESULT_250_OK &&
        (!user_name_.IsEmpty() || !password_.IsEmpty())) {
        value = Authenticate();
    }
    return value;
}

// Tries AUTH LOGIN first and falls back to AUTH PLAIN when the LOGIN exchange does not end in
// success. A host that refuses the AUTH LOGIN command itself gets no second attempt.
int32_t CCommSMTPClient::Authenticate() {
    const std::string user = MailTextToUtf8(user_name_);
    const std::string password = MailTextToUtf8(password_);
    int32_t value =
        SendCommandLine("AUTH LOGIN", COMM_SMTP_COMMAND_RESULT_334_ENTER_AUTHENTICATION);
    if (value != COMM_SMTP_COMMAND_RESULT_334_ENTER_AUTHENTICATION) {
        return value;
    }
    // The prompts arrive in Base64; they are decoded and compared in lower case. An empty reply
    // gives an empty prompt, which matches neither name.
    auto prompt = [this]() {
        return reply_lines_.empty() ? std::string()
                                    : Lower(CCommBase64Encoder::DecodeBytes(reply_lines_.front()));
    };
    if (prompt() == "username:") {
        value = SendCommandLine(CCommBase64Encoder::EncodeBytes(user),
                                COMM_SMTP_COMMAND_RESULT_334_ENTER_AUTHENTICATION);
        // A host may accept the login on the user name alone, and then no password is sent.
        if (value == COMM_SMTP_COMMAND_RESULT_235_AUTHENTICATION_SUCCESSFUL) {
            return value;
        }
        if (value == COMM_SMTP_COMMAND_RESULT_334_ENTER_AUTHENTICATION && prompt() == "password:") {
            value = SendCommandLine(CCommBase64Encoder::EncodeBytes(password),
                                    COMM_SMTP_COMMAND_RESULT_235_AUTHENTICATION_SUCCESSFUL);
            if (value == COMM_SMTP_COMMAND_RESULT_235_AUTHENTICATION_SUCCESSFUL) {
                return value;
            }
        }
    }
    if (value == COMM_SMTP_COMMAND_RESULT_334_ENTER_AUTHENTICATION) {
        // The host still waits for an answer to its prompt: whatever came
        // next would be taken for that answer. "*" ends the exchange.
        SendCommandLine("*", COMM_SMTP_COMMAND_RESULT_501_SYNTAX_ERROR_IN_COMMAND);
    }
    value = SendCommandLine("AUTH PLAIN", COMM_SMTP_COMMAND_RESULT_334_ENTER_AUTHENTICATION);
    if (value == COMM_SMTP_COMMAND_RESULT_334_ENTER_AUTHENTICATION) {
        // The PLAIN message is an empty identity, the user and the password, parted by zero bytes:
        // user "u" with password "pw" makes 5 bytes. The string is built by count because a
        // literal "\0" would be read as empty text.
        std::string plain(1, '\0');
        plain += user;
        plain += '\0';
        plain += password;
        value = SendCommandLine(CCommBase64Encoder::EncodeBytes(plain),
                                COMM_SMTP_COMMAND_RESULT_235_AUTHENTICATION_SUCCESSFUL);
    }
    return value;
}

int32_t CCommSMTPClient::SendMailFrom() {
    step_ = COMM_SMTP_STEP_START;
    // BODY=8BITMIME announces that the message may hold bytes above 127, which SendMessageData
    // sends unencoded in the HTML part.
    return SendCommandLine("MAIL FROM:<" + MailTextToUtf8(sender_) + "> BODY=8BITMIME",
                           COMM_SMTP_COMMAND_RESULT_250_OK);
}

int32_t CCommSMTPClient::SendRecipients() {
    step_ = COMM_SMTP_STEP_RECIPIENTS;
    int32_t value = COMM_SMTP_COMMAND_RESULT_GENERAL_ERROR;
    // To and CC recipients look alike to the host, as both get RCPT commands. The difference shows
    // only in the header lines.
    for (const std::vector<CBrixString>* list : {&to_, &cc_}) {
        for (const CBrixString& address : *list) {
            value = SendCommandLine("RCPT TO:<" + MailTextToUtf8(address) + ">",
                                    COMM_SMTP_COMMAND_RESULT_250_OK);
            if (!IsContinuing()) {
                break;
            }
        }
    }
    return value;
}

// Builds the mail headers and opens the first part: the block ends with a delimiter line, so the
// plain text part can begin directly with its Content-Type.
std::string CCommSMTPClient::BuildHeaderBlock() {
    const std::string boundary = MailTextToUtf8(boundary_);
    std::string block = "From: <" + MailTextToUtf8(sender_) + ">\r\n";
    auto address_line = [](const char* name, const std::vector<CBrixString>& list) {
        std::string line = name;
        for (size_t i = 0; i < list.size(); ++i) {
            line += i > 0 ? ", <" : "<";
            line += MailTextToUtf8(list[i]);
            line += ">";
        }
        return line + "\r\n";
    };
    block += address_line("To: ", to_);
    // Without copy recipients the line is left out, as it would otherwise stand there with no
    // address.
    if (!cc_.empty()) {
        block += address_line("CC: ", cc_);
    }
    // The date and its zone offset come from the same moment, so they agree even when daylight
    // saving changes while the mail is being built.
    const int64_t now = GetCurrentFileTime();
    block +=
        "Date: " + MailTextToUtf8(FormatFileTimeLong(now)) + " " + FormatZoneOffset(now) + "\r\n";
    block += "Subject: " + MailTextToUtf8(subject_) + "\r\n";
    // Each continued line starts with a space, which marks it as part of the same Content-Type
    // header.
    block +=
        "MIME-Version: 1.0\r\nContent-Type: multipart/related;\r\n "
        "type=\"multipart/alternative\";\r\n boundary=\"" +
        boundary + "\"\r\n";
    block += "\r\nThis is a multi-part message in MIME format.\r\n--" + boundary + "\r\n";
    return block;
}

int32_t CCommSMTPClient::SendMessageData() {
    step_ = COMM_SMTP_STEP_MAIL_BODY;
    int32_t value = SendCommandLine("DATA", COMM_SMTP_COMMAND_RESULT_354_START_MAIL_INPUT);
    if (value != COMM_SMTP_COMMAND_RESULT_250_OK &&
        value != COMM_SMTP_COMMAND_RESULT_354_START_MAIL_INPUT) {
        return value;
    }
    // Only 354 means that the host now reads message text, where a QUIT would be taken as part of
    // the mail.
    in_data_ = value == COMM_SMTP_COMMAND_RESULT_354_START_MAIL_INPUT;
    const std::string boundary = MailTextToUtf8(boundary_);
    value = SendDataChunk(BuildHeaderBlock());
    const std::string plain = MailTextToUtf8(plain_text_);
    if (value == COMM_SMTP_COMMAND_RESULT_250_OK && !plain.empty()) {
        value =
            SendDataChunk(std::string("Content-Type: text/plain; charset=\"") + CharsetOf(plain) +
                          "\"\r\nContent-Transfer-Encoding: quoted-printable\r\n\r\n" +
                          EncodeQuotedPrintable(plain));
    }
    const std::string body = MailTextToUtf8(body_);
    if (value == COMM_SMTP_COMMAND_RESULT_250_OK && !body.empty()) {
        const bool ascii = IsAsciiMailText(body);
        // Unlike the plain text, the HTML goes out as it is, so its transfer encoding has to name
        // the bytes it holds: 7bit for pure ASCII, otherwise 8bit.
        value = SendDataChunk(
            "--" + boundary + "\r\nContent-Type: text/html; charset=\"" + CharsetOf(body) +
            "\"\r\nContent-Transfer-Encoding: " + (ascii ? "7bit" : "8bit") + "\r\n\r\n" + body);
    }
    return value;
}

int32_t CCommSMTPClient::SendAttachments() {
    step_ = COMM_SMTP_STEP_ATTACHMENTS;
    const std::string boundary = MailTextToUtf8(boundary_);
    int32_t value = COMM_SMTP_COMMAND_RESULT_GENERAL_ERROR;
    for (const CBrixString& path : attachments_) {
        if (!IsContinuing()) {
            break;
        }
        std::string bytes;
        // The file is checked again although Send did so at the start, since it may have vanished
        // or become unreadable while hosts were tried.
        if (!FileExists(path) || !ReadAttachmentFile(path, &bytes)) {
            return COMM_SMTP_COMMAND_RESULT_ATTACHMENT_PROCESSING_FAILURE;
        }
        const std::string name = MailTextToUtf8(GetFileNamePart(path));
        const std::string encoded = CCommBase64Encoder::EncodeBytes(bytes);
        if (name.empty() || encoded.empty() || HasMailLineBreak(name) ||
            name.find('"') != std::string::npos) {
            value = COMM_SMTP_COMMAND_RESULT_GENERAL_ERROR;
            continue;
        }
        // The part opens with a line break because the text before it may not end with one, and a
        // delimiter counts only at the start of a line.
        std::string part =
            "\r\n--" + boundary + "\r\nContent-Type: " + GetAttachmentContentType(name) +
            ";\r\nname=\"" + name + "\"\r\nContent-Transfer-Encoding: base64\r\nContent-ID: <" +
            name + ">\r\nContent-Description: " + name +
            "\r\nContent-Disposition: attachment;\r\nfilename=\"" + name + "\"\r\n\r\n";
        // 120 bytes make 160 Base64 characters, sent as lines of 77, 77 and 6; substr shortens the
        // last one by itself.
        for (size_t at = 0; at < encoded.size(); at += kAttachmentLineLength) {
            part += encoded.substr(at, kAttachmentLineLength);
            part += "\r\n";
        }
        value = SendDataChunk(part);
    }
    return value;
}

// Closes the multipart text and ends the data, then waits for the one reply that tells whether the
// host took the mail.
int32_t CCommSMTPClient::SendEndOfData() {
    step_ = COMM_SMTP_STEP_END;
    std::string end = stuffer_.Stuff("\r\n--" + MailTextToUtf8(boundary_) + "--\r\n");
    // What the stuffer still holds must come before the final dot. That dot is added outside the
    // stuffer, so it stays a lone dot on its line, which SMTP reads as the end of the data.
    end += stuffer_.Flush();
    end += ".\r\n";
    const int32_t value = SendCommand(end, true, COMM_SMTP_COMMAND_RESULT_250_OK);
    // Once the host has answered the end of data, the transaction is over.
    in_data_ = reply_code_ == 0;
    return value;
}
