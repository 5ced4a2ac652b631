#pragma once

#include <functional>
#include <memory>

#include "foundation/text/brix_string.h"

class QLocalServer;

namespace ui {

// One running instance per user, program, data folder and display. The
// first start listens on a local socket named for the program, the user and
// a digest of its scope (the data folder it runs with) and its display, in
// a folder no other user may write to; a later start of the same finds it,
// asks it to come to the front ("activate") and should then end at once
// without showing anything. A program started with another data folder or
// on another display is an instance of its own. A socket left behind by an
// instance that died is removed and taken over.
class CPreviousInstanceDetector {
public:
    CPreviousInstanceDetector();
    virtual ~CPreviousInstanceDetector();
    CPreviousInstanceDetector(const CPreviousInstanceDetector&) = delete;
    CPreviousInstanceDetector& operator=(const CPreviousInstanceDetector&) = delete;

    // Forgets the search text and stops listening.
    void Reset();
    // When empty, the search text becomes the running program's file name;
    // it is lower-cased. True when it is not empty.
    bool PrepareSearchText();
    void SetSearchText(const CBrixString& text) { search_text_ = text; }
    CBrixString GetSearchText() const { return search_text_; }
    // What besides the program and the user makes two starts one instance:
    // the program's data folder. Empty by default.
    void SetInstanceScope(const CBrixString& scope) { scope_ = scope; }
    // The local socket's path: the search text, the user's id and a digest
    // of the scope and the display (DISPLAY, WAYLAND_DISPLAY), or where that
    // would be too long for a socket, the user's id and a digest of all
    // three; in the user's runtime folder (XDG_RUNTIME_DIR) when only the user may enter
    // it, else in a folder of the user's own (mode 0700) in the temporary
    // folder; empty when neither can be had.
    CBrixString GetServerName() const;

    // True when another instance answered and was asked to come to the
    // front. Otherwise this instance starts listening (false).
    bool ActivatePrevious();
    bool IsListening() const;
    // What an "activate" from a later start does (on the GUI thread); by
    // default the first visible top-level window is raised and activated.
    void SetActivateHandler(std::function<void()> handler) { handler_ = std::move(handler); }
    // Milliseconds a later start waits for the first to answer.
    void SetTimeout(int32_t milliseconds) { timeout_ms_ = milliseconds; }

private:
    bool Listen();
    void OnConnection();

    CBrixString search_text_;
    CBrixString scope_;
    std::unique_ptr<QLocalServer> server_;
    std::function<void()> handler_;
    int32_t timeout_ms_ = 2000;
};

}  // namespace ui
