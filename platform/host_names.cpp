/*
 * Looks up host names and IPv4 addresses through the C library and formats addresses as text.
 * Addresses are handed out in host byte order, converted with ntohl, which is the order
 * FormatIPv4Address expects. Lists allocated by the library are freed here before returning.
 */
#include "platform/host_names.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

std::string FormatIPv4Address(uint32_t address) {
    char text[16];
    std::snprintf(text, sizeof(text), "%u.%u.%u.%u", (address >> 24) & 0xFFu,
                  (address >> 16) & 0xFFu, (address >> 8) & 0xFFu, address & 0xFFu);
    return text;
}

std::string PlatformGetHostName() {
    char name[256];
    if (gethostname(name, sizeof(name)) != 0) {
        return std::string();
    }
    // A truncated name may come back without a terminator.
    name[sizeof(name) - 1] = '\0';
    return name;
}

bool PlatformResolveIPv4(const std::string& host, uint32_t* address) {
    if (host.empty() || address == nullptr) {
        return false;
    }
    addrinfo hints;
    std::memset(&hints, 0, sizeof(hints));
    hints.ai_family = AF_INET;
    // Naming one socket type keeps the same address from being returned once for each type.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) {
        return false;
    }
    bool ok = false;
    // Takes the first IPv4 entry; *address stays unchanged when there is none.
    for (addrinfo* entry = found; entry != nullptr; entry = entry->ai_next) {
        if (entry->ai_family == AF_INET && entry->ai_addr != nullptr) {
            const auto* in = reinterpret_cast<const sockaddr_in*>(entry->ai_addr);
            *address = ntohl(in->sin_addr.s_addr);
            ok = true;
            break;
        }
    }
    freeaddrinfo(found);
    return ok;
}

bool PlatformListInterfaceAddresses(std::vector<uint32_t>* addresses) {
    if (addresses == nullptr) {
        return false;
    }
    addresses->clear();
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) {
        return false;
    }
    for (ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
        // An interface without an address has a null ifa_addr.
        if (entry->ifa_addr != nullptr && entry->ifa_addr->sa_family == AF_INET) {
            const auto* in = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
            addresses->push_back(ntohl(in->sin_addr.s_addr));
        }
    }
    freeifaddrs(list);
    return true;
}
