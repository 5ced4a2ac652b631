#pragma once

#include "client/shell/application_options.h"
#include "foundation/text/brix_string.h"

class CMainFrame;

// The client's options file: "KorvaneClient.cfg" in the per-user folder,
// one section named "Client" for what holds while nobody is logged in (the
// server, the remembered log-in, the server's policies) and one section per
// user, named by the lower-cased user name, for what that user's windows
// remember. Typed accessors work on the current section; those below reach
// the "Client" section whatever section is current, and give it back.
class CClientOptions : public CKorvaneApplicationOptions {
public:
    static constexpr char kClientSection[] = "Client";
    static constexpr char kFileName[] = "KorvaneClient.cfg";

    // "Client" current; the file is named but not read.
    CClientOptions();
    ~CClientOptions() override;

    void SetOwnerFrame(CMainFrame* frame) { owner_frame_ = frame; }
    CMainFrame* GetOwnerFrame() const { return owner_frame_; }

    // Makes "Client" current, creating it when missing.
    void GetClientSection();
    // Reads the file (a missing or damaged one leaves the defaults), then
    // makes "Client" current: a file saved while a user was logged in names
    // that user's section as the current one. The store's load result.
    int LoadAndSelectClient();

    // Remembering the log-in is allowed unless the server's policy (22) says
    // otherwise.
    bool IsRememberLogInAllowed();
    // "Remember User Name and Password" (19); false when missing.
    bool GetRememberLogIn();
    bool SetRememberLogIn(bool remember);
    // The last log-in's user name (20) and password (21); empty when missing.
    CBrixString GetRememberedUserName();
    CBrixString GetRememberedPassword();
    bool SetRememberedPassword(const CBrixString& password);

private:
    // Runs work with "Client" current, then makes the section that was
    // current before current again.
    template <typename Work>
    auto InClientSection(Work work);

    CMainFrame* owner_frame_ = nullptr;
};
