#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "foundation/text/brix_string.h"

// A fresh folder under the system's temporary folder, removed afterwards.
class MailTempFolder {
public:
    MailTempFolder();
    ~MailTempFolder();
    MailTempFolder(const MailTempFolder&) = delete;
    MailTempFolder& operator=(const MailTempFolder&) = delete;

    std::string Path(const std::string& name) const { return (path_ / name).string(); }
    std::string Folder() const { return path_.string() + "/"; }

private:
    std::filesystem::path path_;
};

// The test mail server (tests/data/smtp_test_server.py on aiosmtpd), run by
// /usr/bin/python3 on 127.0.0.1 with a free port, and always stopped.
class SmtpTestServer {
public:
    // Extra arguments: "--answers", "451", "--user", "ann" ...
    explicit SmtpTestServer(std::vector<std::string> arguments = {});
    ~SmtpTestServer();
    SmtpTestServer(const SmtpTestServer&) = delete;
    SmtpTestServer& operator=(const SmtpTestServer&) = delete;

    // Starts it and waits (at most 20 s) until it listens.
    bool Start();
    void Stop();
    int Port() const { return port_; }

    // Messages accepted so far, oldest first: their raw text, and the
    // envelope written beside each.
    std::vector<std::string> Messages() const;
    std::string Envelope(int index) const;
    // One line per transaction: "accepted", "refused 451", "dropped".
    std::vector<std::string> Attempts() const;
    // Waits up to limit_ms for the condition; true when it held.
    static bool WaitFor(const std::function<bool()>& condition, int limit_ms = 20000);

private:
    MailTempFolder folder_;
    std::vector<std::string> arguments_;
    int pid_ = -1;
    int port_ = 0;
};

std::string ReadTextFile(const std::string& path);

// The parts of a MIME message: its header block, and each part between the
// boundaries (its own headers and body).
struct ReceivedMail {
    std::string headers;
    std::string preamble;
    std::vector<std::string> parts;
    bool closed = false;  // the closing boundary came
};
ReceivedMail SplitReceivedMail(const std::string& raw, const std::string& boundary);

// The value of a header line ("Subject") in a header block; empty if none.
std::string HeaderValue(const std::string& headers, const std::string& name);

std::string DecodeQuotedPrintableForTest(const std::string& text);
