#include "platform/ui/input_state.h"

#include <QGuiApplication>
#include <dlfcn.h>

#include "platform/ui/application.h"
#include "platform/ui/key_codes.h"
#include "platform/ui/window.h"

namespace ui {

namespace {

uint32_t CurrentModifiers() {
    uint32_t modifiers = 0;
    if (Application::GetDispatchModifiers(&modifiers)) {
        return modifiers;
    }
    const Qt::KeyboardModifiers now = QGuiApplication::queryKeyboardModifiers();
    if (now & Qt::ShiftModifier) modifiers |= KEY_SHIFT;
    if (now & Qt::ControlModifier) modifiers |= KEY_CONTROL;
    if (now & Qt::AltModifier) modifiers |= KEY_ALT;
    return modifiers;
}

// The X keyboard extension's indicator state, read through the X library
// loaded when needed, so that the programs do not depend on it elsewhere.
bool ReadX11CapsLock() {
    auto* x11 = qGuiApp != nullptr
                    ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>()
                    : nullptr;
    if (x11 == nullptr || x11->display() == nullptr) {
        return false;
    }
    static void* library = dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
    if (library == nullptr) {
        return false;
    }
    using GetIndicatorState = int (*)(void*, unsigned int, unsigned int*);
    static auto get_state =
        reinterpret_cast<GetIndicatorState>(dlsym(library, "XkbGetIndicatorState"));
    if (get_state == nullptr) {
        return false;
    }
    constexpr unsigned int kUseCoreKeyboard = 0x0100;
    unsigned int state = 0;
    if (get_state(x11->display(), kUseCoreKeyboard, &state) != 0) {
        return false;
    }
    return (state & 0x1) != 0;  // the first indicator is Caps Lock
}

// Wayland has no call that asks the keyboard for its state: the compositor
// sends the depressed, latched and locked modifiers with every key, and Qt
// hands their union on as the key event's native modifiers, in xkb's mask.
// xkb numbers the eight core modifiers first, so Lock is bit 1 whatever the
// keymap.
constexpr uint32_t kXkbLockMask = 0x2;
uint32_t last_key_modifiers = 0;

}  // namespace

void NoteKeyEventModifiers(uint32_t native_modifiers) { last_key_modifiers = native_modifiers; }

bool IsCapsLockOn() {
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        return ReadX11CapsLock();
    }
    return (last_key_modifiers & kXkbLockMask) != 0;
}

bool IsControlKeyDown() { return (CurrentModifiers() & KEY_CONTROL) != 0; }
bool IsShiftKeyDown() { return (CurrentModifiers() & KEY_SHIFT) != 0; }
bool IsAltKeyDown() { return (CurrentModifiers() & KEY_ALT) != 0; }

void ScreenToClientRect(const Window* window, Rect& rect) {
    if (window != nullptr) {
        window->ScreenToClient(rect);
    }
}

}  // namespace ui
