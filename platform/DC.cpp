/*
 * Implements the device context's state and drawing over an optional QPainter. The setters only
 * store a value and hand back the old one, so a caller can put it back later. PatBlt fills a
 * rectangle with the selected brush. DrawText lays the text out with LayoutText and then draws
 * each run on its line. Without a painter, nothing is drawn, but DrawText still returns the
 * laid-out height.
 */
#include "platform/DC.h"

#include "platform/DialogFont.h"
#include "platform/Latin1.h"

#include <QPainter>

namespace dravolin::platform {

CDC::CDC(QPainter* painter, const QRect& clipBox, const QFont& font)
    : m_painter(painter), m_clipBox(clipBox), m_font(font) {}

// The brush is not owned here. The caller keeps it alive while it is selected and can reselect the
// returned one afterwards.
CBrush* CDC::SelectObject(CBrush* brush) {
    CBrush* previous = m_brush;
    m_brush = brush;
    return previous;
}

// Only PATCOPY is handled; any other raster op returns FALSE and paints nothing. With no painter
// it still returns TRUE.
BOOL CDC::PatBlt(int x, int y, int width, int height, DWORD rop) {
    if (rop != PATCOPY) return FALSE;
    const HBRUSH brush =
        m_brush != nullptr && m_brush->m_hObject != nullptr ? m_brush->m_hObject : GetSysColorBrush(RGB(255, 255, 255));
    if (m_painter != nullptr) m_painter->fillRect(QRect(x, y, width, height), ToQColor(brush->color));
    return TRUE;
}

COLORREF CDC::SetTextColor(COLORREF color) {
    const COLORREF previous = m_textColor;
    m_textColor = color;
    return previous;
}

COLORREF CDC::SetBkColor(COLORREF color) {
    const COLORREF previous = m_bkColor;
    m_bkColor = color;
    return previous;
}

int CDC::SetBkMode(int mode) {
    const int previous = m_bkMode;
    m_bkMode = mode;
    return previous;
}

// Right and bottom are exclusive, left plus width, where QRect::right() would be one less. For
// example, left 10 and width 5 give right 15.
int CDC::GetClipBox(LPRECT rect) const {
    rect->left = m_clipBox.left();
    rect->top = m_clipBox.top();
    rect->right = m_clipBox.left() + m_clipBox.width();
    rect->bottom = m_clipBox.top() + m_clipBox.height();
    return m_clipBox.isEmpty() ? NULLREGION : SIMPLEREGION;
}

// The returned height is lines times line height whether or not anything is drawn, so a
// painterless context can measure. For example, 3 lines of height 13 return 39.
int CDC::DrawText(std::string_view text, LPRECT rect, UINT format) {
    const TextMeasure measure = MakeTextMeasure(m_font);
    const int width = rect->right - rect->left;
    const int height = rect->bottom - rect->top;
    const TextLayout layout = LayoutText(text, width, format, measure);
    const int lines = static_cast<int>(layout.lineWidths.size());
    if (m_painter == nullptr) return lines * measure.lineHeight;

    int top = rect->top;
    // Only single-line, vertically centred text moves down. For example, a rect 20 high with line
    // height 13 starts 3 pixels lower, since 7/2 rounds down.
    if ((format & DT_SINGLELINE) != 0 && (format & DT_VCENTER) != 0) {
        top += (height - measure.lineHeight) / 2;
    }
    // QPainter::drawText takes the baseline, so each line's top gets the font's ascent added.
    const int ascent = MeasureGdiFont(m_font).ascent;
    auto lineLeft = [&](int line) {
        return (format & DT_CENTER) != 0 ? rect->left + (width - layout.lineWidths[line]) / 2 : rect->left;
    };

    // The clip, font and pen are restored afterwards, so the caller's painter comes back
    // unchanged.
    m_painter->save();
    m_painter->setClipRect(QRect(rect->left, rect->top, width, height), Qt::IntersectClip);
    m_painter->setFont(m_font);
    // The opaque background covers only each line's own width, not the whole rectangle.
    if (m_bkMode == OPAQUE) {
        for (int line = 0; line < lines; ++line) {
            m_painter->fillRect(
                QRect(lineLeft(line), top + line * measure.lineHeight, layout.lineWidths[line], measure.lineHeight),
                ToQColor(m_bkColor));
        }
    }
    m_painter->setPen(ToQColor(m_textColor));
    for (const TextRun& run : layout.runs) {
        m_painter->drawText(lineLeft(run.line) + run.x, top + run.line * measure.lineHeight + ascent,
                            FromLatin1(run.text));
    }
    m_painter->restore();
    return lines * measure.lineHeight;
}

}  // namespace dravolin::platform
