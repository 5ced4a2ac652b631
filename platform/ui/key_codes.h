#pragma once

#include <cstdint>

namespace ui {

// Virtual key codes the programs compare against. Letters and digits are
// their upper-case ASCII codes.
constexpr uint32_t VK_BACK = 0x08;
constexpr uint32_t VK_TAB = 0x09;
constexpr uint32_t VK_RETURN = 0x0D;
constexpr uint32_t VK_SHIFT = 0x10;
constexpr uint32_t VK_CONTROL = 0x11;
constexpr uint32_t VK_MENU = 0x12;
constexpr uint32_t VK_CAPITAL = 0x14;
constexpr uint32_t VK_ESCAPE = 0x1B;
constexpr uint32_t VK_SPACE = 0x20;
constexpr uint32_t VK_PRIOR = 0x21;
constexpr uint32_t VK_NEXT = 0x22;
constexpr uint32_t VK_END = 0x23;
constexpr uint32_t VK_HOME = 0x24;
constexpr uint32_t VK_LEFT = 0x25;
constexpr uint32_t VK_UP = 0x26;
constexpr uint32_t VK_RIGHT = 0x27;
constexpr uint32_t VK_DOWN = 0x28;
constexpr uint32_t VK_INSERT = 0x2D;
constexpr uint32_t VK_DELETE = 0x2E;
constexpr uint32_t VK_F1 = 0x70;
constexpr uint32_t VK_F2 = 0x71;
constexpr uint32_t VK_F3 = 0x72;
constexpr uint32_t VK_F4 = 0x73;
constexpr uint32_t VK_F5 = 0x74;
constexpr uint32_t VK_F6 = 0x75;
constexpr uint32_t VK_F10 = 0x79;
constexpr uint32_t VK_F12 = 0x7B;
constexpr uint32_t VK_APPS = 0x5D;

// Modifier flags of a key message.
constexpr uint32_t KEY_SHIFT = 0x1;
constexpr uint32_t KEY_CONTROL = 0x2;
constexpr uint32_t KEY_ALT = 0x4;

// A key press as the windows' pre-translation sees it.
struct KeyMessage {
    uint32_t message = 0;    // WM_KEYDOWN or WM_SYSKEYDOWN
    uint32_t key = 0;        // virtual key code
    uint32_t modifiers = 0;  // KEY_* flags
    bool IsShift() const { return (modifiers & KEY_SHIFT) != 0; }
    bool IsControl() const { return (modifiers & KEY_CONTROL) != 0; }
    bool IsAlt() const { return (modifiers & KEY_ALT) != 0; }
};

}  // namespace ui
