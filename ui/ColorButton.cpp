#include "ui/ColorButton.h"

#include "platform/DC.h"

#include <string>

namespace dravolin::ui {

using namespace platform;

void CColorButton::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
    CDC* pDC = lpDrawItemStruct->hDC;
    std::string caption;
    GetWindowText(caption);  // at every drawing: a changed caption shows at once

    CBrush face;
    face.CreateSolidBrush(m_faceColor);
    CBrush* previousBrush = pDC->SelectObject(&face);
    const RECT& item = lpDrawItemStruct->rcItem;
    pDC->PatBlt(0, 0, item.right - item.left, item.bottom - item.top, PATCOPY);
    pDC->SelectObject(previousBrush);

    // The background mode is the dialog's: its colour request made it transparent.
    const COLORREF previousText = pDC->SetTextColor(RGB(0, 0, 0));
    RECT textRect = item;
    pDC->DrawText(caption, &textRect, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    pDC->SetTextColor(previousText);
}

}  // namespace dravolin::ui
