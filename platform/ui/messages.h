#pragma once

#include <cstdint>

namespace ui {

// Message numbers and command ids the programs use by number. Messages of
// the user range (WM_USER and above) are the programs' own.
constexpr uint32_t WM_COMMAND = 0x0111;
constexpr uint32_t WM_CLOSE = 0x0010;
constexpr uint32_t WM_KEYDOWN = 0x0100;
constexpr uint32_t WM_KEYUP = 0x0101;
constexpr uint32_t WM_CHAR = 0x0102;
constexpr uint32_t WM_SYSKEYDOWN = 0x0104;
constexpr uint32_t WM_USER = 0x0400;

// Dialog results and standard command ids.
constexpr int32_t IDOK = 1;
constexpr int32_t IDCANCEL = 2;
constexpr int32_t IDABORT = 3;
constexpr int32_t IDRETRY = 4;
constexpr int32_t IDIGNORE = 5;
constexpr int32_t IDYES = 6;
constexpr int32_t IDNO = 7;
constexpr int32_t ID_HELP = 9;

// Notification codes carried in the high word of a command.
constexpr int32_t BN_CLICKED = 0;
constexpr int32_t EN_CHANGE = 0x0300;
constexpr int32_t CBN_SELCHANGE = 1;

// Scroll codes of OnHScroll / OnVScroll.
constexpr int32_t SB_LINEUP = 0;
constexpr int32_t SB_LINELEFT = 0;
constexpr int32_t SB_LINEDOWN = 1;
constexpr int32_t SB_LINERIGHT = 1;
constexpr int32_t SB_PAGEUP = 2;
constexpr int32_t SB_PAGELEFT = 2;
constexpr int32_t SB_PAGEDOWN = 3;
constexpr int32_t SB_PAGERIGHT = 3;
constexpr int32_t SB_THUMBPOSITION = 4;
constexpr int32_t SB_THUMBTRACK = 5;
constexpr int32_t SB_TOP = 6;
constexpr int32_t SB_LEFT = 6;
constexpr int32_t SB_BOTTOM = 7;
constexpr int32_t SB_RIGHT = 7;
constexpr int32_t SB_ENDSCROLL = 8;

// Mouse key flags passed to the mouse handlers.
constexpr uint32_t MK_LBUTTON = 0x0001;
constexpr uint32_t MK_RBUTTON = 0x0002;
constexpr uint32_t MK_SHIFT = 0x0004;
constexpr uint32_t MK_CONTROL = 0x0008;
constexpr uint32_t MK_MBUTTON = 0x0010;

// One wheel notch.
constexpr int32_t WHEEL_DELTA = 120;

constexpr uint16_t LOWORD(uint64_t value) { return static_cast<uint16_t>(value & 0xFFFF); }
constexpr uint16_t HIWORD(uint64_t value) { return static_cast<uint16_t>((value >> 16) & 0xFFFF); }
constexpr uint32_t MAKELONG(uint16_t low, uint16_t high) {
    return static_cast<uint32_t>(low) | (static_cast<uint32_t>(high) << 16);
}

}  // namespace ui
