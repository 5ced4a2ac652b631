/*
 * Runs a UDP responder on its own thread: Serve takes one query at a time, BuildAnswer turns it
 * into a reply from the name tables, and Serve sends that back. The tables may be changed while it
 * runs, as the mutex guards them on both sides. Start must succeed before GetServer gives a usable
 * port.
 */
#include "transport/tests/dns_test_responder.h"

#include <cctype>
#include <cstring>

DnsTestResponder::DnsTestResponder() = default;

DnsTestResponder::~DnsTestResponder() {
    Stop();
}

bool DnsTestResponder::Start() {
    // Port 0 lets the system pick a free port, which GetServer then reports.
    if (!socket_.Bind("127.0.0.1", 0)) {
        return false;
    }
    // Set before the thread starts, or Serve could see false and end at once.
    running_ = true;
    thread_ = std::thread(&DnsTestResponder::Serve, this);
    return true;
}

void DnsTestResponder::Stop() {
    running_ = false;
    if (thread_.joinable()) {
        thread_.join();
    }
    // Closed only after the join, because Serve uses the socket until it ends.
    socket_.Close();
}

std::string DnsTestResponder::GetServer() const {
    return "127.0.0.1:" + std::to_string(socket_.GetLocalPort());
}

// Give the name in lower case without a final dot, as BuildAnswer looks it up in that form. The
// address has its first octet in the highest byte: 0x0A010203 is 10.1.2.3.
void DnsTestResponder::Answer(const std::string& name, uint32_t address) {
    std::lock_guard<std::mutex> hold(mutex_);
    answers_[name] = address;
}

void DnsTestResponder::StaySilent(const std::string& name) {
    std::lock_guard<std::mutex> hold(mutex_);
    silent_[name] = true;
}

void DnsTestResponder::Serve() {
    uint8_t query[512];
    uint8_t answer[512];
    while (running_) {
        PlatformIPv4Endpoint from;
        const int length = socket_.ReceiveFrom(query, sizeof(query), 20, &from);
        // Going round again rereads running_, which is how Stop ends the loop.
        if (length < 0) {
            continue;
        }
        // Counts queries that get no answer too.
        ++queries_;
        const int n = BuildAnswer(query, length, answer, sizeof(answer));
        if (n > 0) {
            socket_.SendTo(answer, n, from);
        }
    }
}

// Answers the first question of a query; 0 to stay silent.
int DnsTestResponder::BuildAnswer(const uint8_t* query, int length, uint8_t* answer, int capacity) {
    if (length < 12) {
        return 0;
    }
    std::string name;
    int at = 12;
    while (at < length && query[at] != 0) {
        const int label = query[at];
        // A label has at most 63 bytes; larger values include compression pointers, which are not
        // followed here.
        if (label > 63 || at + 1 + label > length) {
            return 0;
        }
        if (!name.empty()) {
            name += '.';
        }
        for (int i = 0; i < label; ++i) {
            name += static_cast<char>(std::tolower(query[at + 1 + i]));
        }
        at += 1 + label;
    }
    const int question_end = at + 5;  // terminator, type, class
    if (question_end > length || question_end + 16 > capacity) {
        return 0;
    }
    uint32_t address = 0;
    bool known = false;
    {
        std::lock_guard<std::mutex> hold(mutex_);
        // Silence wins over an entry in answers_.
        if (silent_.count(name) != 0) {
            return 0;
        }
        auto found = answers_.find(name);
        if (found != answers_.end()) {
            known = true;
            address = found->second;
        }
    }
    // Copying keeps the query's ID and question, by which a resolver matches the reply.
    std::memcpy(answer, query, static_cast<size_t>(question_end));
    answer[2] = 0x81;                 // answer, recursion desired
    answer[3] = known ? 0x80 : 0x83;  // recursion available; 3: no such name
    answer[4] = 0;
    answer[5] = 1;  // one question
    answer[6] = 0;
    answer[7] = known ? 1 : 0;
    // No authority or additional records: what followed the question in the query is not copied.
    std::memset(answer + 8, 0, 4);
    if (!known) {
        return question_end;
    }
    // The name is a pointer back to offset 12, where the question's name starts.
    const uint8_t record[16] = {0xC0,
                                0x0C,
                                0,
                                1,
                                0,
                                1,
                                0,
                                0,
                                0,
                                60,
                                0,
                                4,
                                static_cast<uint8_t>(address >> 24),
                                static_cast<uint8_t>(address >> 16),
                                static_cast<uint8_t>(address >> 8),
                                static_cast<uint8_t>(address)};
    std::memcpy(answer + question_end, record, sizeof(record));
    return question_end + static_cast<int>(sizeof(record));
}
