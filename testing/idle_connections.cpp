#include "testing/idle_connections.h"

#include <ctime>
#include <string>

#include "foundation/options/encrypt.h"
#include "foundation/storage/compression_manager.h"
#include "platform/host_names.h"
#include "platform/tcp_socket.h"
#include "transport/connection_authentication.h"
#include "transport/transaction_codec.h"
#include "transport/transaction_context_manager.h"
#include "transport/transaction_header.h"
#include "transport/transport_transactions.h"

namespace {

constexpr int kWaitMs = 30000;

// Reads exactly length bytes, waiting up to kWaitMs for each part.
bool ReceiveAll(int fd, uint8_t* buffer, int64_t length) {
    int64_t got = 0;
    while (got < length) {
        PlatformSocketReadiness ready;
        if (PlatformTcpWait(fd, -1, kWaitMs, &ready) != 1) {
            return false;
        }
        int32_t error = 0;
        const int64_t n = PlatformTcpReceive(fd, buffer + got, length - got, &error);
        // Zero bytes means the peer closed. A would-block after a ready wait is no failure: it
        // adds nothing to got and the loop waits again.
        if (n == 0 || (n < 0 && error != kSocketErrorWouldBlock)) {
            return false;
        }
        got += n > 0 ? n : 0;
    }
    return true;
}

// The transport's authentication on a bare connection: transaction 1 for
// the connection's own address, answered by transaction 2.
bool Authenticate(int fd, uint32_t address) {
    CCommTransactionContextManager manager;
    CCompressionManager compressor;
    CEncrypt cipher;
    CCommConnectionAuthenticationManager tokens;
    const CBrixString identity(FormatIPv4Address(address).c_str());
    uint8_t* request = BuildAuthenticationRequest(&manager, identity, tokens.BuildToken(identity));
    if (request == nullptr) {
        return false;
    }
    // The first transaction a connection sends carries number 0.
    TransactionHeader(request)->sequence_number = 0;
    // wire is either the request itself or a separate encoded buffer. The encoding branch frees
    // the request, so the one FreeBuffer(wire) after the send suits both cases.
    uint8_t* wire = request;
    if (TransactionHeader(request)->encode_flag != 0) {
        wire = EncodeTransaction(manager.GetPool(), &compressor, &cipher, request,
                                 static_cast<uint32_t>(std::time(nullptr)));
        manager.FreeBuffer(request);
        if (wire == nullptr) {
            return false;
        }
    } else {
        StoreHeaderCrc(wire);
    }
    int32_t error = 0;
    const bool sent = PlatformTcpSendAll(fd, wire, GetTransactionLength(wire), &error);
    manager.FreeBuffer(wire);
    uint8_t header[COMM_TRANSACTION_HEADER_SIZE];
    if (!sent || !ReceiveAll(fd, header, sizeof header) || !IsValidHeader(header) ||
        TransactionHeader(header)->type != COMM_TRANSACTION_2_AUTHENTICATION_RESULT) {
        return false;
    }
    // The header has passed IsValidHeader before body_length sets a size. The body is read and
    // dropped, because bytes left in the socket would make CountOpen take a closed connection for
    // a live one.
    std::string body(static_cast<size_t>(TransactionHeader(header)->body_length), '\0');
    return ReceiveAll(fd, reinterpret_cast<uint8_t*>(&body[0]), static_cast<int64_t>(body.size()));
}

}  // namespace

IdleConnections::~IdleConnections() {
    for (int fd : fds_) {
        PlatformTcpClose(fd);
    }
}

bool IdleConnections::Open(uint32_t address, int port, int count, bool authenticate) {
    for (int i = 0; i < count; ++i) {
        const int fd = PlatformTcpCreate();
        int32_t error = 0;
        if (fd < 0 || !PlatformTcpBindLocal(fd, address) ||
            !PlatformTcpConnect(fd, 0x7F000001u, static_cast<uint16_t>(port), kWaitMs, &error)) {
            PlatformTcpClose(fd);
            return false;
        }
        // Stored before authentication, so that the destructor closes it even when Authenticate
        // fails.
        fds_.push_back(fd);
        if (authenticate && !Authenticate(fd, address)) {
            return false;
        }
    }
    return true;
}

int IdleConnections::CountOpen() {
    int open = 0;
    for (int& fd : fds_) {
        if (fd < 0) {
            continue;
        }
        PlatformSocketReadiness ready;
        // A zero wait with nothing pending means idle and open. A close by the server also makes
        // the socket readable, so the read below tells it from data.
        if (PlatformTcpWait(fd, -1, 0, &ready) == 0) {
            ++open;
            continue;
        }
        uint8_t byte = 0;
        int32_t error = 0;
        if (PlatformTcpReceive(fd, &byte, 1, &error) > 0) {
            ++open;  // the server said something: it still serves it
            continue;
        }
        PlatformTcpClose(fd);
        // The entry stays as -1 instead of being erased, so Size() still gives the number made and
        // later calls skip it.
        fd = -1;
    }
    return open;
}
