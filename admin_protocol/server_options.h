#pragma once

#include <cstdint>

#include "foundation/options/options.h"
#include "foundation/text/brix_string.h"
#include "transport/network_address.h"

inline constexpr char kServerOptionsFileName[] = "KorvaneServer.cfg";
inline constexpr char kServerOptionsSection[] = "KorvaneServer";

inline constexpr int32_t kDefaultAdministratorPort = 8306;
inline constexpr int32_t kDefaultClientPort = 8307;

// Option ids of the server configuration file.
enum : int32_t {
    kServerOptionAddress = 6,
    kServerOptionAdministrators = 7,
    kServerOptionTimeSynchronization = 9,
    kServerOptionAdministratorPort = 17,
    kServerOptionClientPort = 18,
    kServerOptionDatabaseFolder = 34,
    kServerOptionSmtpServer = 54,
    kServerOptionSmtpUserName = 55,
    kServerOptionSmtpPassword = 56,
    kServerOptionSmtpDomain = 100,
    kServerOptionSmtpSendUser = 101,
};

// The configuration that the server and the administrator share: one
// section "KorvaneServer" of an options file. Accessors work on memory only;
// Load and Save touch the disk.
class CKorvaneServerOptions : public COptions {
public:
    CKorvaneServerOptions();
    ~CKorvaneServerOptions() override;

    // The server's section stays current whatever a load did to the
    // sections, so values never land in another section.
    bool ResetToDefaults() override;
    // Load, then the server's section current again. When a file exists
    // but cannot be read or parsed, saving is refused until a later load
    // succeeds, so that no save replaces what it failed to read.
    int LoadServerOptions();
    bool SaveServerOptions();
    bool IsSaveRefused() const { return save_refused_; }

    // Text getters: false, out text untouched, when the option is missing.
    bool GetServerAddress(CBrixString* text) const { return GetString(kServerOptionAddress, text); }
    bool SetServerAddress(const CBrixString& text) { return SetString(kServerOptionAddress, text); }
    bool GetDatabaseFolder(CBrixString* text) const {
        return GetString(kServerOptionDatabaseFolder, text);
    }
    bool SetDatabaseFolder(const CBrixString& text) {
        return SetString(kServerOptionDatabaseFolder, text);
    }
    bool GetSmtpServer(CBrixString* text) const { return GetString(kServerOptionSmtpServer, text); }
    bool SetSmtpServer(const CBrixString& text) { return SetString(kServerOptionSmtpServer, text); }
    bool GetSmtpUserName(CBrixString* text) const {
        return GetString(kServerOptionSmtpUserName, text);
    }
    bool SetSmtpUserName(const CBrixString& text) {
        return SetString(kServerOptionSmtpUserName, text);
    }
    bool GetSmtpPassword(CBrixString* text) const {
        return GetString(kServerOptionSmtpPassword, text);
    }
    bool SetSmtpPassword(const CBrixString& text) {
        return SetString(kServerOptionSmtpPassword, text);
    }
    bool GetSmtpDomain(CBrixString* text) const { return GetString(kServerOptionSmtpDomain, text); }
    bool SetSmtpDomain(const CBrixString& text) { return SetString(kServerOptionSmtpDomain, text); }
    bool GetSmtpSendUser(CBrixString* text) const {
        return GetString(kServerOptionSmtpSendUser, text);
    }
    bool SetSmtpSendUser(const CBrixString& text) {
        return SetString(kServerOptionSmtpSendUser, text);
    }

    // Ports: the stored value, 0 when missing.
    int32_t GetAdministratorPort() const { return GetPort(kServerOptionAdministratorPort); }
    bool SetAdministratorPort(int32_t port) {
        return SetInteger(kServerOptionAdministratorPort, port);
    }
    int32_t GetClientPort() const { return GetPort(kServerOptionClientPort); }
    bool SetClientPort(int32_t port) { return SetInteger(kServerOptionClientPort, port); }

    // The ports the server listens on. An unusable client port becomes 8307
    // and is written back to the file; an unusable administrator port is
    // 8306 for this start only.
    int32_t GetClientListenPort();
    int32_t GetAdministratorListenPort() const;

private:
    int32_t GetPort(int32_t id) const;

    bool save_refused_ = false;
};

// One complete load (and change and save) of the configuration file in the
// all-users data folder per call, for a program that keeps no configuration
// object between calls. A file that cannot be read gives an empty text, 8306
// for the administrator port and 8307 for the client port; a readable file
// without the option gives an empty text or 0. Saving one option keeps every
// other option; a file that exists but cannot be read is left alone (false).
CBrixString ReadServerConfigText(int32_t option_id);
int32_t ReadServerConfigPort(int32_t option_id);
bool WriteServerConfigText(int32_t option_id, const CBrixString& text);
bool WriteServerConfigPort(int32_t option_id, int32_t port);
