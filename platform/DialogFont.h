#pragma once

#include "platform/TextLayout.h"

#include <QColor>
#include <QFont>
#include <QRect>

#include <string_view>

namespace dravolin::platform {

// A font's measures as the Windows graphics interface states them, in pixels.
struct GdiFontMetrics {
    int height = 0;  // win ascent + win descent: the line height of DrawText
    int ascent = 0;
    int aveCharWidth = 0;  // average letter width: tab stops fall every 8 of these
    int baseUnitX = 0;     // dialog base units: average width of A-Z a-z, halved and rounded
    int baseUnitY = 0;     // the line height
};

// The face of a dialog template at 96 dots per inch. A face missing from the system is looked
// for among the Wine fonts (fonts-wine ships a Tahoma); failing that, the closest face is used.
QFont TemplateFont(std::string_view typeface, int pointSize);

GdiFontMetrics MeasureGdiFont(const QFont& font);

TextMeasure MakeTextMeasure(const QFont& font);

// A rectangle in dialog units, in pixels, as the dialog manager converts it.
QRect DialogUnitsToPixels(int x, int y, int cx, int cy, const GdiFontMetrics& metrics);

QColor ToQColor(unsigned int colorref);

}  // namespace dravolin::platform
