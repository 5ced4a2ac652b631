#pragma once

#include <QApplication>
#include <cstdint>

#include "platform/ui/key_codes.h"

namespace ui {

// The desktop programs' application object. On construction it loads the
// stand-in fonts, sets the C library's numeric locale back to "C" (Qt has
// switched it to the user's, and numbers in files keep their '.'), and
// makes the GUI thread wait for server replies through the layer's wait
// loop. Through it pass:
//   - key preview: a key press goes first to PreTranslateKey of the window
//     that has it and of each of its parents up to the top-level window
//     (never past a pop-up: an open list's or menu's keys are its own);
//   - the modifier keys of the input event being dispatched;
//   - messages posted to windows;
//   - shutting out input during a wait for a server reply.
class Application : public QApplication {
public:
    Application(int& argc, char** argv);
    ~Application() override;

    // The program's main event loop (QApplication::exec), until
    // PostQuitMessage ends it.
    static int exec();
    // Whether the main event loop runs.
    static bool IsMainLoopRunning();

    bool notify(QObject* receiver, QEvent* event) override;

    // The KEY_* modifiers of the input event being dispatched; false when no
    // input event is being dispatched.
    static bool GetDispatchModifiers(uint32_t* modifiers);

    // The picture every window of the program shows unless it has one of
    // its own: title bars, the task bar, message boxes and choosers.
    static void SetProgramIcon(const QIcon& icon);
    static QIcon GetProgramIcon();

protected:
    void customEvent(QEvent* event) override;

private:
    // The windows' pre-translation, then the desktop's keys; true when
    // either took the key.
    bool PreviewKey(QObject* receiver, QEvent* event);
    // From the window of the widget up to its top-level window.
    bool PreTranslate(QWidget* widget, const KeyMessage& key);
};

}  // namespace ui
