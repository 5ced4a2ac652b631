#pragma once

#include <cstdint>

#include "platform/ui/messages.h"

namespace ui {

// Messages of the user range that the toolkit's dialogs and fields send one
// another. Their numbers are fixed: windows of other folders post them too.
constexpr uint32_t kMsgWaitDialogReady = 1127;
constexpr uint32_t kMsgWaitDialogEnd = 1128;
constexpr uint32_t kMsgWaitDialogRepaint = 1129;
constexpr uint32_t kMsgConnectionLost = 1131;
constexpr uint32_t kMsgEditFieldChanged = 1145;  // w: field id, l: the field
constexpr uint32_t kMsgSplitterMoved = 1147;     // w: position, l: splitter id
constexpr uint32_t kMsgGrowBy = 1148;            // w: dx, l: dy (signed)
constexpr uint32_t kMsgHoverRested = 1152;       // l: screen x low, y high 16 bits

// The Close button of dialogs that have one in place of Cancel.
constexpr int32_t IDCLOSE = 8;

// Ids of the toolkit's own windows.
constexpr int32_t kSizeGripId = 100;
constexpr int32_t kStatusBarId = 59393;

// Mouse messages, for windows that pass mouse input on by number.
constexpr uint32_t WM_MOUSEMOVE = 0x0200;
constexpr uint32_t WM_LBUTTONDOWN = 0x0201;
constexpr uint32_t WM_LBUTTONUP = 0x0202;
constexpr uint32_t WM_RBUTTONDOWN = 0x0204;
constexpr uint32_t WM_RBUTTONUP = 0x0205;
constexpr uint32_t WM_MOUSEWHEEL = 0x020A;

// A client point packed as the mouse messages carry it.
constexpr int64_t MakePointParam(int32_t x, int32_t y) {
    return static_cast<int64_t>(MAKELONG(static_cast<uint16_t>(x), static_cast<uint16_t>(y)));
}
constexpr int32_t PointParamX(int64_t l) { return static_cast<int16_t>(LOWORD(static_cast<uint64_t>(l))); }
constexpr int32_t PointParamY(int64_t l) { return static_cast<int16_t>(HIWORD(static_cast<uint64_t>(l))); }

}  // namespace ui
