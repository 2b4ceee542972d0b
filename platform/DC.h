#pragma once

#include "platform/Afx.h"
#include "platform/Brush.h"

#include <QFont>
#include <QRect>

#include <string_view>

class QPainter;

namespace dravolin::platform {

// A device context over a QPainter: the selected brush, the text colour and background
// mode that a colour request sets, and the drawing calls the calculator makes.
// Without a painter it keeps its state and draws nothing.
class CDC {
public:
    CDC() = default;
    CDC(QPainter* painter, const QRect& clipBox, const QFont& font);

    CBrush* SelectObject(CBrush* brush);  // returns the brush selected before
    BOOL PatBlt(int x, int y, int width, int height, DWORD rop);
    COLORREF SetTextColor(COLORREF color);  // each setter returns the previous value
    COLORREF GetTextColor() const { return m_textColor; }
    COLORREF SetBkColor(COLORREF color);
    COLORREF GetBkColor() const { return m_bkColor; }
    int SetBkMode(int mode);
    int GetBkMode() const { return m_bkMode; }
    int GetClipBox(LPRECT rect) const;
    // Returns the height of the drawn text.
    int DrawText(std::string_view text, LPRECT rect, UINT format);

    QPainter* GetPainter() const { return m_painter; }
    const QFont& GetFont() const { return m_font; }

private:
    QPainter* m_painter = nullptr;
    QRect m_clipBox;
    QFont m_font;
    CBrush* m_brush = nullptr;  // none: the stock white brush
    COLORREF m_textColor = RGB(0, 0, 0);
    COLORREF m_bkColor = RGB(255, 255, 255);
    int m_bkMode = OPAQUE;
};

}  // namespace dravolin::platform
