/*
 * Ties the options store to the administrator's own file and splits server addresses. Construction
 * and loading both leave the shared section selected, whatever the load returned.
 */
#include "admin/shell/administrator_options.h"

#include "foundation/files/folders.h"
#include "foundation/files/program_folders.h"
#include "foundation/text/number_text.h"

CAdministratorOptions::CAdministratorOptions() {
    // The base starts with a section for the account's user name; the
    // administrator's sections are its own.
    RemoveAllUsers();
    SelectSharedSection();
    SetFileNameIn(CBrixString(kFileName), true);
}

int CAdministratorOptions::LoadOptions() {
    const int result = Load();
    SelectSharedSection();
    return result;
}

// An empty folder name skips only the folder's creation; Save still runs, and its result alone is
// returned.
bool CAdministratorOptions::SaveOptions() {
    const CBrixString folder = GetUserAppDataFolder();
    if (!folder.IsEmpty()) {
        CreateFolderPath(folder);
    }
    return Save();
}

bool IsValidPort(int32_t port) { return port >= 2 && port <= 65534; }

bool ParseServerAddress(const CBrixString& address, int32_t default_port, CBrixString* host,
                        int32_t* port) {
    const int32_t colon = address.FindAnsiChar(':');
    *host = colon < 0 ? address : (colon > 0 ? address.Mid(0, colon - 1) : CBrixString());
    *port = default_port;
    if (colon >= 0) {
        CBrixString digits = address.Mid(colon + 1);
        int64_t read = 0;
        // The limit keeps the cast below in range. Usable ports are a separate check: "host:70000"
        // parses here, but IsValidPort refuses 70000.
        if (!ReadWholeNumber(digits.GetAnsi(), INT32_MAX, &read)) {
            return false;
        }
        *port = static_cast<int32_t>(read);
    }
    return !host->IsEmpty();
}
