#include "client/shell/client_options.h"

CClientOptions::CClientOptions() {
    GetClientSection();
    SetFileNameIn(CBrixString(kFileName), true);
}

CClientOptions::~CClientOptions() = default;

// By its exact name: user sections are lower-cased, so a user named "client"
// keeps a section of its own apart from the logged-out one.
void CClientOptions::GetClientSection() { SelectSection(CBrixString(kClientSection)); }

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
    // The previous section by its stored name; an empty name selects nothing,
    // so with no section before, "Client" stays current.
    SelectSection(previous);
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
