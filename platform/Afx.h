/*
 * Declares the Windows and MFC integer types, style bits, message codes and colour helpers that
 * the dialog code is compiled against, as plain constants. Widgets test these values by masking
 * styles or comparing codes. MulDiv is only declared here, while the colour helpers are complete
 * constexpr functions.
 */
#pragma once

// The Win32 and MFC types, constants and small helpers the calculator is written against.
// Values are the platform's own; only what the program uses is here.

#include <cstdint>

namespace dravolin::platform {

using BOOL = int;
inline constexpr BOOL TRUE = 1;
inline constexpr BOOL FALSE = 0;
using UINT = unsigned int;
using DWORD = std::uint32_t;
using INT_PTR = std::intptr_t;

// 0x00BBGGRR: red in the low byte.
using COLORREF = std::uint32_t;
constexpr COLORREF RGB(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    // The bytes pack as 0x00BBGGRR: RGB(0x12, 0x34, 0x56) gives 0x00563412, and the top byte stays
    // zero.
    return static_cast<COLORREF>(r) | static_cast<COLORREF>(g) << 8 | static_cast<COLORREF>(b) << 16;
}
// Each getter shifts its byte down, and the uint8_t cast drops the rest, so GetGValue(0x00563412)
// is 0x34.
constexpr std::uint8_t GetRValue(COLORREF c) { return static_cast<std::uint8_t>(c); }
constexpr std::uint8_t GetGValue(COLORREF c) { return static_cast<std::uint8_t>(c >> 8); }
constexpr std::uint8_t GetBValue(COLORREF c) { return static_cast<std::uint8_t>(c >> 16); }

// Right and bottom are exclusive edges, so a rect's width is right minus left.
struct RECT {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};
using LPRECT = RECT*;

// Commands and notifications.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDC_STATIC = -1;
inline constexpr UINT ID_HELP = 0xE146;
inline constexpr int BN_CLICKED = 0;
// STN_CLICKED and BN_CLICKED are both 0, so a handler tells a static's click from a button's only
// by the control id.
inline constexpr int STN_CLICKED = 0;
inline constexpr int STN_DBLCLK = 1;

// Window styles.
inline constexpr DWORD WS_POPUP = 0x80000000;
inline constexpr DWORD WS_CHILD = 0x40000000;
inline constexpr DWORD WS_VISIBLE = 0x10000000;
inline constexpr DWORD WS_CAPTION = 0x00C00000;
inline constexpr DWORD WS_BORDER = 0x00800000;
inline constexpr DWORD WS_SYSMENU = 0x00080000;
inline constexpr DWORD WS_GROUP = 0x00020000;
// WS_MINIMIZEBOX has the same bit as WS_GROUP, as in the platform's own values, so a style test
// alone cannot tell them apart.
inline constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
inline constexpr DWORD WS_TABSTOP = 0x00010000;
inline constexpr DWORD WS_EX_TRANSPARENT = 0x00000020;
inline constexpr DWORD WS_EX_APPWINDOW = 0x00040000;
inline constexpr DWORD DS_SETFONT = 0x40;
inline constexpr DWORD DS_MODALFRAME = 0x80;

// Control styles.
inline constexpr DWORD ES_LEFT = 0x0000;
inline constexpr DWORD ES_AUTOHSCROLL = 0x0080;
inline constexpr DWORD ES_READONLY = 0x0800;
// BS_TYPEMASK selects the low four bits that name a button's kind, and kinds are compared after
// masking, never tested bit by bit. BS_OWNERDRAW 0x0B shares bits with BS_AUTOCHECKBOX 0x03.
inline constexpr DWORD BS_TYPEMASK = 0x000F;
inline constexpr DWORD BS_AUTOCHECKBOX = 0x0003;
inline constexpr DWORD BS_OWNERDRAW = 0x000B;
inline constexpr DWORD BS_CENTER = 0x0300;
inline constexpr DWORD BS_VCENTER = 0x0C00;
inline constexpr DWORD SS_LEFT = 0x0000;
// SS_TYPEMASK covers five bits, and SS_BITMAP 0x0E is matched by equality after masking. SS_NOTIFY
// and SS_SUNKEN are single flags above the mask.
inline constexpr DWORD SS_TYPEMASK = 0x001F;
inline constexpr DWORD SS_BITMAP = 0x000E;
inline constexpr DWORD SS_NOTIFY = 0x0100;
inline constexpr DWORD SS_SUNKEN = 0x1000;

// Kinds of colour request.
inline constexpr UINT CTLCOLOR_MSGBOX = 0;
inline constexpr UINT CTLCOLOR_EDIT = 1;
inline constexpr UINT CTLCOLOR_LISTBOX = 2;
inline constexpr UINT CTLCOLOR_BTN = 3;
inline constexpr UINT CTLCOLOR_DLG = 4;
inline constexpr UINT CTLCOLOR_SCROLLBAR = 5;
inline constexpr UINT CTLCOLOR_STATIC = 6;

// Drawing.
inline constexpr int TRANSPARENT = 1;
inline constexpr int OPAQUE = 2;
inline constexpr DWORD PATCOPY = 0x00F00021;
inline constexpr UINT DT_LEFT = 0x0000;
inline constexpr UINT DT_CENTER = 0x0001;
inline constexpr UINT DT_VCENTER = 0x0004;
inline constexpr UINT DT_WORDBREAK = 0x0010;
inline constexpr UINT DT_SINGLELINE = 0x0020;
inline constexpr UINT DT_EXPANDTABS = 0x0040;
inline constexpr int NULLREGION = 1;
inline constexpr int SIMPLEREGION = 2;

// Owner draw.
inline constexpr UINT ODT_BUTTON = 4;
inline constexpr UINT ODA_DRAWENTIRE = 0x0001;
inline constexpr UINT ODS_SELECTED = 0x0001;
inline constexpr UINT ODS_DISABLED = 0x0004;
inline constexpr UINT ODS_FOCUS = 0x0010;

// Message boxes.
inline constexpr UINT MB_OK = 0x00;
inline constexpr UINT MB_ICONHAND = 0x10;
inline constexpr UINT MB_ICONQUESTION = 0x20;
inline constexpr UINT MB_ICONEXCLAMATION = 0x30;
inline constexpr UINT MB_ICONASTERISK = 0x40;
// The icons are told apart by value within this mask, not by single bits: MB_ICONEXCLAMATION 0x30
// contains the bits of both 0x10 and 0x20.
inline constexpr UINT MB_ICONMASK = 0xF0;

// number × numerator ÷ denominator, rounded half away from zero; -1 when dividing by zero.
int MulDiv(int number, int numerator, int denominator);

}  // namespace dravolin::platform
