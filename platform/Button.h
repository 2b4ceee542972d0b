#pragma once

#include "platform/Afx.h"
#include "platform/Wnd.h"

namespace dravolin::platform {

using HDC = CDC*;

// What an owner-drawn control is given to draw itself.
struct DRAWITEMSTRUCT {
    UINT CtlType;
    UINT CtlID;
    UINT itemID;
    UINT itemAction;
    UINT itemState;
    HWND hwndItem;
    HDC hDC;
    RECT rcItem;  // the whole client area, origin 0, 0
};
using LPDRAWITEMSTRUCT = DRAWITEMSTRUCT*;

class CButton : public CWnd {
public:
    // Called whenever an owner-drawn button needs drawing; draws nothing by default.
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
};

}  // namespace dravolin::platform
