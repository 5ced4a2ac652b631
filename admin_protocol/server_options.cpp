/*
 * Keeps the server's settings in one section of an options file and decides when that file may be
 * written. Loading sets save_refused_, which every SaveServerOptions call consults, so a load has
 * to come before a change that is to be saved. The free functions at the end do this whole
 * sequence on a temporary object.
 */
#include "admin_protocol/server_options.h"

#include "foundation/files/folders.h"

CKorvaneServerOptions::CKorvaneServerOptions() {
    // The file holds the server's section only, not the one the base made
    // for the logged-on user.
    RemoveAllUsers();
    SelectUser(CBrixString(kServerOptionsSection));
}

CKorvaneServerOptions::~CKorvaneServerOptions() = default;

bool CKorvaneServerOptions::ResetToDefaults() {
    // Clears no values; it only makes the server's section current, and the result tells whether
    // there is a current section.
    SelectUser(CBrixString(kServerOptionsSection));
    return GetCurrentUser() != nullptr;
}

int CKorvaneServerOptions::LoadServerOptions() {
    int result = Load();
    SelectUser(CBrixString(kServerOptionsSection));
    // A failed load with no file on disk leaves saving allowed, so the first save can create the
    // file.
    save_refused_ = result != kLoadOk && FileExists(GetFileName());
    return result;
}

bool CKorvaneServerOptions::SaveServerOptions() {
    return !save_refused_ && Save();
}

int32_t CKorvaneServerOptions::GetPort(int32_t id) const {
    int32_t port = 0;
    return GetInteger(id, &port) ? port : 0;
}

int32_t CKorvaneServerOptions::GetClientListenPort() {
    int32_t port = GetClientPort();
    if (!IsValidPortNumber(port)) {
        port = kDefaultClientPort;
        SetClientPort(port);
        // The result is ignored: even when the file cannot be written, the server still gets 8307
        // for this run.
        SaveServerOptions();
    }
    return port;
}

int32_t CKorvaneServerOptions::GetAdministratorListenPort() const {
    int32_t port = GetAdministratorPort();
    return IsValidPortNumber(port) ? port : kDefaultAdministratorPort;
}

namespace {

bool OpenServerConfig(CKorvaneServerOptions& options) {
    options.SetFileName(CBrixString(kServerOptionsFileName));
    return options.LoadServerOptions() == COptions::kLoadOk;
}

}  // namespace

CBrixString ReadServerConfigText(int32_t option_id) {
    CKorvaneServerOptions options;
    CBrixString text;
    if (OpenServerConfig(options)) {
        options.GetString(option_id, &text);
    }
    return text;
}

int32_t ReadServerConfigPort(int32_t option_id) {
    CKorvaneServerOptions options;
    if (!OpenServerConfig(options)) {
        return option_id == kServerOptionClientPort ? kDefaultClientPort
                                                    : kDefaultAdministratorPort;
    }
    int32_t port = 0;
    return options.GetInteger(option_id, &port) ? port : 0;
}

bool WriteServerConfigText(int32_t option_id, const CBrixString& text) {
    CKorvaneServerOptions options;
    // The load result is dropped because a missing file may still be created. A file that exists
    // but failed to load is stopped later, in SaveServerOptions.
    OpenServerConfig(options);
    return options.SetString(option_id, text) && options.SaveServerOptions();
}

bool WriteServerConfigPort(int32_t option_id, int32_t port) {
    CKorvaneServerOptions options;
    OpenServerConfig(options);
    return options.SetInteger(option_id, port) && options.SaveServerOptions();
}
