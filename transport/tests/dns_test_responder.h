#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "platform/udp_socket.h"

// A small DNS server on 127.0.0.1 for tests: it answers A queries from a
// table of names, says "no such name" for names it does not know, and stays
// silent for names marked so.
class DnsTestResponder {
public:
    DnsTestResponder();
    ~DnsTestResponder();

    bool Start();
    void Stop();
    // "127.0.0.1:port", for the resolver's server list.
    std::string GetServer() const;

    void Answer(const std::string& name, uint32_t address);
    void StaySilent(const std::string& name);
    int GetQueryCount() const { return queries_; }

private:
    void Serve();
    int BuildAnswer(const uint8_t* query, int length, uint8_t* answer, int capacity);

    PlatformUdpSocket socket_;
    std::thread thread_;
    std::atomic<bool> running_{false};
    std::atomic<int> queries_{0};
    std::mutex mutex_;
    std::map<std::string, uint32_t> answers_;
    std::map<std::string, bool> silent_;
};
