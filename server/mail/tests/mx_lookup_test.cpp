/*
 * Checks the lookup of mail hosts against a small DNS server run on a thread inside the test, so
 * no outside name server is involved. The test fills the record tables, starts the responder and
 * passes its address to the lookup through the query options. The responder parses each question,
 * looks the name up and builds a reply from the question's own bytes. The tables have no lock, so
 * they must be complete before the thread starts.
 */
#include "server/mail/mx_lookup.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/udp_socket.h"

namespace {

// A DNS server on 127.0.0.1 that knows A and MX records from tables and
// says "no such name" for everything else.
class MxTestResponder {
public:
    // The thread uses the socket and the tables, so it has to be joined before those members are
    // destroyed. It sees the cleared flag when its current receive returns.
    ~MxTestResponder() {
        running_ = false;
        if (thread_.joinable()) {
            thread_.join();
        }
    }
    bool Start() {
        // Port 0 lets the system pick a free port, which Server() reads back; the address it gives
        // is therefore of use only after a successful bind.
        if (!socket_.Bind("127.0.0.1", 0)) {
            return false;
        }
        // Set before the thread exists, or Serve could find it false and leave at once.
        running_ = true;
        thread_ = std::thread([this] { Serve(); });
        return true;
    }
    std::string Server() const { return "127.0.0.1:" + std::to_string(socket_.GetLocalPort()); }
    void AddA(const std::string& name, uint32_t address) { a_[name] = address; }
    void AddMx(const std::string& name, uint16_t preference, const std::string& host) {
        mx_[name].push_back({preference, host});
    }

private:
    struct Mx {
        uint16_t preference;
        std::string host;
    };

    // Writes a name in DNS form: each label after its length byte, then a zero. "mx.example.org"
    // becomes 2 "mx" 7 "example" 3 "org" 0. An empty name is just the zero.
    static void PutName(std::vector<uint8_t>* out, const std::string& name) {
        size_t start = 0;
        while (start < name.size()) {
            size_t dot = name.find('.', start);
            if (dot == std::string::npos) {
                dot = name.size();
            }
            out->push_back(static_cast<uint8_t>(dot - start));
            out->insert(out->end(), name.begin() + static_cast<long>(start),
                        name.begin() + static_cast<long>(dot));
            start = dot + 1;
        }
        out->push_back(0);
    }

    // DNS numbers are sent high byte first: 300 goes out as 0x01 0x2C. Bits above the low sixteen
    // are dropped.
    static void Put16(std::vector<uint8_t>* out, uint32_t value) {
        out->push_back(static_cast<uint8_t>(value >> 8));
        out->push_back(static_cast<uint8_t>(value));
    }

    void Serve() {
        uint8_t query[512];
        while (running_) {
            PlatformIPv4Endpoint from;
            const int length = socket_.ReceiveFrom(query, sizeof(query), 20, &from);
            // A DNS header is 12 bytes, so anything shorter, including a receive that brought
            // nothing, is skipped and the running flag is looked at again.
            if (length < 12) {
                continue;
            }
            std::string name;
            int at = 12;
            // Walks the labels from the end of the header to the zero byte. The last condition
            // keeps a label whose length byte points past the datagram from being read.
            while (at < length && query[at] != 0 && at + 1 + query[at] <= length) {
                if (!name.empty()) {
                    name += '.';
                }
                for (int i = 0; i < query[at]; ++i) {
                    // DNS names ignore letter case, so the question is lowered before the lookup;
                    // table keys must therefore be added in lower case.
                    name += static_cast<char>(std::tolower(query[at + 1 + i]));
                }
                at += 1 + query[at];
            }
            // The zero byte, two bytes of type and two of class must all be there. A question cut
            // short gets no reply.
            if (at + 5 > length) {
                continue;
            }
            const int type = (query[at + 1] << 8) | query[at + 2];
            const int question_end = at + 5;
            std::vector<std::vector<uint8_t>> records;
            // Type 1 is A and 15 is MX. Testing count() first keeps operator[] from adding an
            // empty entry for an unknown name.
            if (type == 1 && a_.count(name) != 0) {
                std::vector<uint8_t> data;
                const uint32_t address = a_[name];
                for (int shift = 24; shift >= 0; shift -= 8) {
                    data.push_back(static_cast<uint8_t>(address >> shift));
                }
                records.push_back(data);
            } else if (type == 15 && mx_.count(name) != 0) {
                for (const Mx& mx : mx_[name]) {
                    std::vector<uint8_t> data;
                    Put16(&data, mx.preference);
                    PutName(&data, mx.host);
                    records.push_back(data);
                }
            }
            // A name found in either table exists, even if it lacks the type asked for. An MX
            // question for "plain.example.org" thus gets a reply without error and without
            // records, which differs from "no such name".
            const bool known = a_.count(name) != 0 || mx_.count(name) != 0;
            // Copying the query keeps its id, by which a resolver matches replies to questions.
            // The copy ends with the question, so extra records sent by the client are left
            // behind.
            std::vector<uint8_t> answer(query, query + question_end);
            answer[2] = 0x81;
            // The low four bits are the reply code: 0 for success, 3 for a name that does not
            // exist.
            answer[3] = known ? 0x80 : 0x83;
            answer[4] = 0;
            answer[5] = 1;
            answer[6] = 0;
            answer[7] = static_cast<uint8_t>(records.size());
            // Clears the counts of authority and additional records, since none of either follow.
            std::memset(answer.data() + 8, 0, 4);
            for (const std::vector<uint8_t>& data : records) {
                // 0xC00C is a compression pointer to offset 12, where the question's name starts,
                // so the name is not written again for each record.
                answer.push_back(0xC0);
                answer.push_back(0x0C);
                Put16(&answer, static_cast<uint32_t>(type));
                Put16(&answer, 1);
                answer.insert(answer.end(), {0, 0, 0, 60});
                Put16(&answer, static_cast<uint32_t>(data.size()));
                answer.insert(answer.end(), data.begin(), data.end());
            }
            socket_.SendTo(answer.data(), static_cast<int>(answer.size()), from);
        }
    }

    PlatformUdpSocket socket_;
    std::thread thread_;
    std::atomic<bool> running_{false};
    std::map<std::string, uint32_t> a_;
    std::map<std::string, std::vector<Mx>> mx_;
};

// Turns the hosts into plain strings, so a whole list can be compared at once, order included.
std::vector<std::string> Texts(const std::vector<CBrixString>& hosts) {
    std::vector<std::string> texts;
    for (const CBrixString& host : hosts) {
        CBrixString copy(host);
        texts.push_back(copy.GetAnsi());
    }
    return texts;
}

TEST(MxLookupTest, MailHostsInOrderOfPreference) {
    MxTestResponder dns;
    // Added out of order, so the result shows sorting by preference: 10 comes before 20. The
    // domain's own address ends in 9 and must not appear, because it counts only where there are
    // no MX records.
    dns.AddMx("example.org", 20, "backup.example.org");
    dns.AddMx("example.org", 10, "mx.example.org");
    dns.AddMx("example.org", 30, "gone.example.org");  // no address: left out
    dns.AddA("mx.example.org", 0x0A000001);
    dns.AddA("backup.example.org", 0x0A000002);
    dns.AddA("example.org", 0x0A000009);
    dns.AddA("plain.example.org", 0x0A000003);
    ASSERT_TRUE(dns.Start());
    DnsQueryOptions options;
    options.servers = dns.Server();
    options.timeout_ms = 500;

    std::vector<CBrixString> hosts;
    ASSERT_TRUE(LookupMailHosts("example.org", &hosts, options));
    EXPECT_EQ(Texts(hosts), (std::vector<std::string>{"10.0.0.1", "10.0.0.2"}));
    // No MX records: the domain's own address.
    ASSERT_TRUE(LookupMailHosts("plain.example.org", &hosts, options));
    EXPECT_EQ(Texts(hosts), (std::vector<std::string>{"10.0.0.3"}));
    EXPECT_FALSE(LookupMailHosts("nowhere.example.org", &hosts, options));
    EXPECT_TRUE(hosts.empty());
    // A dotted address is asked of nobody.
    ASSERT_TRUE(LookupMailHosts("192.0.2.7", &hosts, options));
    EXPECT_EQ(Texts(hosts), (std::vector<std::string>{"192.0.2.7"}));
    EXPECT_FALSE(LookupMailHosts("", &hosts, options));
    // The same name without the line break resolves above, so it is the CR LF that gets it refused
    // rather than trimmed.
    EXPECT_FALSE(LookupMailHosts("example.org\r\n", &hosts, options));
}

}  // namespace
