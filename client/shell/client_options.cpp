#include "client/shell/client_options.h"

CClientOptions::CClientOptions() {
    GetClientSection();
    SetFileNameIn(CBrixString(kFileName), true);
}

CClientOptions::~CClientOptions() = default;

void CClientOptions::GetClientSection() { SelectUser(CBrixString(kClientSection)); }

int CClientOptions::LoadAndSelectClient() {
    const int result = Load();
    GetClientSection();
    return result;
}

template <typename Work>
auto CClientOptions::InClientSection(Work work) {
    const CBrixString previous = GetCurrentUserName();
    GetClientSection();
    auto result = work();
    // SelectUser ignores an empty name: with no section before, "Client"
    // stays current.
    SelectUser(previous);
    return result;
}

bool CClientOptions::IsRememberLogInAllowed() {
    return InClientSection([this] {
        bool not_allowed = false;
        return !GetOption22(&not_allowed) || !not_allowed;
    });
}

bool CClientOptions::GetRememberLogIn() {
    return InClientSection([this] {
        bool remember = false;
        return GetOption19(&remember) && remember;
    });
}

bool CClientOptions::SetRememberLogIn(bool remember) {
    return InClientSection([this, remember] { return SetOption19(remember); });
}

CBrixString CClientOptions::GetRememberedUserName() {
    return InClientSection([this] { return GetOption20(); });
}

CBrixString CClientOptions::GetRememberedPassword() {
    return InClientSection([this] { return GetOption21(); });
}

bool CClientOptions::SetRememberedPassword(const CBrixString& password) {
    return InClientSection([this, &password] { return SetOption21(password); });
}
