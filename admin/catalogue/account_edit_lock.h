#pragma once

class CMainFrame;
namespace ui {
class Window;
}

// The account-edit lock a users or administrators panel holds while it is
// open. The server grants it to one logged-in administrator at a time and
// refuses the others' account changes meanwhile; a refusal is told (the
// panel opens all the same, to read), and every change asks again first.
class CAccountEditLock {
public:
    // Asks for the lock when the frame is logged in; says so when another
    // administrator holds it. False when the owner went meanwhile.
    bool Acquire(CMainFrame* frame, ui::Window* owner);
    // Before a change to the accounts: true when the lock is held, or could
    // be taken now (its holder let go); otherwise says that another
    // administrator holds it and answers false.
    bool MayChangeAccounts(CMainFrame* frame, ui::Window* owner);
    // Gives back a lock that is held.
    void Release(CMainFrame* frame);
    bool IsHeld() const { return held_; }

private:
    bool held_ = false;
};
