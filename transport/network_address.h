#pragma once

#include <cstdint>

#include "foundation/text/brix_string.h"
#include "platform/host_names.h"

// Address texts and ports as the programs write them ("host:port", dotted
// IPv4 quads), and this computer's own names and addresses. Failures give an
// empty text or false, never an error code.

// The socket layer of this system needs no start-up or clean-up; these keep
// the pairing that every socket makes.
bool InitializeWinsock();
bool CleanupWinsock();

// 2 to 65534.
bool IsValidPortNumber(int32_t port);
// A port as a person types it or a file keeps it: the whole text, blanks
// around it aside, is the digits of a valid port ("80ab" is no port 80).
// False, port untouched, otherwise.
bool ReadPortNumber(const CBrixString& text, int32_t* port);
// "host:port": true only when all the text after the ':' reads as a valid
// port. False for an empty text (outputs untouched); otherwise host and port
// are set as far as they could be read.
bool ParseHostAndPort(const CBrixString& text, CBrixString* host, int32_t* port);
CBrixString MakeHostAndPort(const CBrixString& host, int32_t port);
// Four numbers separated by dots; not loopback (127) nor all-zero 0.x.x.x.
bool IsUsableIPv4Address(const CBrixString& text);
// Four numbers that print back as exactly the text ("10.0.0.1", not
// "10.0.0.01").
bool IsCanonicalDottedQuad(const CBrixString& text);

CBrixString GetLocalHostName();
CBrixString GetLocalHostAddress();
// The first IPv4 address of the text as a dotted quad; empty when it does
// not resolve.
CBrixString ResolveHostAddress(const CBrixString& text);
bool ResolveSocketAddress(const CBrixString& text, int32_t port, PlatformIPv4Endpoint* address);
// An address of one of this computer's interfaces (loopback included), or
// this computer's host name.
bool IsLocalInterfaceAddress(const CBrixString& text);
// A dotted quad of 127/8: this computer, though its loopback interface shows
// 127.0.0.1 alone.
bool IsLoopbackAddress(const CBrixString& text);
