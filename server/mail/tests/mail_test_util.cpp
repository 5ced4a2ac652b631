/*
 * Gives the mail tests a temporary folder, a local SMTP server and helpers to take a received mail
 * apart. The server is a Python script run as a child process, and the tests learn about it only
 * through files in its folder: the port it listens on, the mails with their envelopes, and a log
 * of attempts. Start must succeed before the port is used, and the destructor ends the process.
 */
#include "server/mail/tests/mail_test_util.h"

#include <chrono>
#include <fstream>
#include <iterator>
#include <random>
#include <thread>

#include "platform/child_process.h"
#include "platform/program_launch.h"

namespace fs = std::filesystem;

MailTempFolder::MailTempFolder() {
    std::random_device random;
    path_ = fs::temp_directory_path() /
            ("korvane_mail_" + std::to_string(random()) + std::to_string(random()));
    fs::create_directories(path_);
}

MailTempFolder::~MailTempFolder() {
    // Taking an error code keeps remove_all from throwing out of the destructor when something
    // can't be deleted.
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

std::string ReadTextFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

SmtpTestServer::SmtpTestServer(std::vector<std::string> arguments)
    : arguments_(std::move(arguments)) {}

SmtpTestServer::~SmtpTestServer() {
    Stop();
}

// The condition is tested before the deadline, so it runs at least once even with a limit of 0.
// The steady clock keeps a change of the system time from stretching or cutting the wait.
bool SmtpTestServer::WaitFor(const std::function<bool()>& condition, int limit_ms) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limit_ms);
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

bool SmtpTestServer::Start() {
    fs::create_directories(folder_.Path("out"));
    platform::ProgramLaunch launch;
    launch.path = "/usr/bin/python3";
    launch.arguments = {std::string(KORVANE_TEST_DATA_DIR) + "/smtp_test_server.py", "--port-file",
                        folder_.Path("port"), "--out", folder_.Path("out")};
    launch.arguments.insert(launch.arguments.end(), arguments_.begin(), arguments_.end());
    launch.output_path = folder_.Path("server.log");
    pid_ = platform::LaunchProgram(launch);
    if (pid_ < 0) {
        return false;
    }
    const std::string port_file = folder_.Path("port");
    // The port file is the sign that the server is up. If it does not appear in time, the child is
    // stopped here so that it doesn't outlive the failed start.
    if (!WaitFor([&] { return fs::exists(port_file); })) {
        Stop();
        return false;
    }
    port_ = std::stoi(ReadTextFile(port_file));
    return port_ > 0;
}

void SmtpTestServer::Stop() {
    if (pid_ > 0) {
        bool killed = false;
        int code = 0;
        // Asks the process to stop and gives it 3 seconds, then kills it and waits for its end.
        // Resetting pid_ afterwards makes a second call harmless, such as the destructor's after
        // an explicit Stop.
        if (!platform::SendStopSignal(pid_) ||
            !platform::WaitForProcessWithin(pid_, 3000, &killed, &code)) {
            platform::KillProcess(pid_);
            platform::WaitForProcess(pid_, nullptr, nullptr);
        }
        pid_ = -1;
    }
}

// Reads message_0.eml, message_1.eml and so on up to the first missing number, so the index in the
// result is also the index for Envelope.
std::vector<std::string> SmtpTestServer::Messages() const {
    std::vector<std::string> messages;
    for (int i = 0;; ++i) {
        const std::string path = folder_.Path("out/message_" + std::to_string(i) + ".eml");
        if (!fs::exists(path)) {
            break;
        }
        messages.push_back(ReadTextFile(path));
    }
    return messages;
}

std::string SmtpTestServer::Envelope(int index) const {
    return ReadTextFile(folder_.Path("out/message_" + std::to_string(index) + ".json"));
}

std::vector<std::string> SmtpTestServer::Attempts() const {
    std::vector<std::string> lines;
    std::ifstream in(folder_.Path("out/attempts.log"));
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

ReceivedMail SplitReceivedMail(const std::string& raw, const std::string& boundary) {
    ReceivedMail mail;
    const size_t header_end = raw.find("\r\n\r\n");
    if (header_end == std::string::npos) {
        return mail;
    }
    // Keeps the line break of the last header, so every header line ends in CR LF.
    mail.headers = raw.substr(0, header_end + 2);
    const std::string body = raw.substr(header_end + 4);
    const std::string delimiter = "--" + boundary;
    size_t at = body.find(delimiter);
    mail.preamble = body.substr(0, at == std::string::npos ? body.size() : at);
    while (at != std::string::npos) {
        size_t start = at + delimiter.size();
        // Two dashes after the delimiter mark the end of the multipart. If they never come, closed
        // stays unset and the last part runs to the end of the body.
        if (body.compare(start, 2, "--") == 0) {
            mail.closed = true;
            break;
        }
        start += 2;  // CR LF after the delimiter
        const size_t next = body.find("\r\n" + delimiter, start);
        const size_t end = next == std::string::npos ? body.size() : next;
        mail.parts.push_back(body.substr(start, end - start));
        // The CR LF before a delimiter belongs to the delimiter, not to the part; stepping over it
        // puts the position on the dashes for the next round.
        at = next == std::string::npos ? next : next + 2;
    }
    return mail;
}

std::string HeaderValue(const std::string& headers, const std::string& name) {
    // The leading line break ties the name to the start of a line, so "To" does not match inside
    // "Reply-To". The same break is put before the headers so that the first one can be found too.
    // Case must match, and a folded value is returned only up to its first line break.
    const std::string key = "\r\n" + name + ": ";
    const std::string text = "\r\n" + headers;
    const size_t at = text.find(key);
    if (at == std::string::npos) {
        return std::string();
    }
    const size_t start = at + key.size();
    return text.substr(start, text.find("\r\n", start) - start);
}

// "=41" becomes "A", and "=" before CR LF is a soft line break that vanishes. An "=" with fewer
// than two characters after it is dropped.
std::string DecodeQuotedPrintableForTest(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '=') {
            out += text[i];
        } else if (text.compare(i + 1, 2, "\r\n") == 0) {
            i += 2;
        } else if (i + 2 < text.size()) {
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        }
    }
    return out;
}
