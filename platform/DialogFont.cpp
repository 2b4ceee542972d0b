#include "platform/DialogFont.h"

#include <QByteArray>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QHash>
#include <QRawFont>
#include <QStandardPaths>

#include <cmath>

namespace dravolin::platform {
namespace {

constexpr int kLogicalDpi = 96;
constexpr int kPointsPerInch = 72;

// OS/2 table offsets: usWinAscent, usWinDescent.
constexpr int kOs2WinAscent = 74;
constexpr int kOs2WinDescent = 76;

int BigEndian16(const QByteArray& table, int offset) {
    return (static_cast<unsigned char>(table[offset]) << 8) | static_cast<unsigned char>(table[offset + 1]);
}

// The average character width by the original OS/2 definition: lower-case letters and the
// blank weighted by their frequency in English text. Windows reports this for Tahoma (6 at
// 13 px); the Wine face's own table averages every glyph and says 8, which would push the
// report's last column out of the panel.
int WeightedAverageWidth(const QFontMetrics& fm) {
    static constexpr int kWeights[27] = {64, 14, 27, 35, 100, 20, 14, 42, 63, 3, 6,  35, 20, 56,
                                         56, 17, 4,  49, 56,  71, 31, 10, 18, 3, 18, 2,  166};
    int sum = 0;
    for (int i = 0; i < 26; ++i) sum += kWeights[i] * fm.horizontalAdvance(QChar(u'a' + i));
    sum += kWeights[26] * fm.horizontalAdvance(QChar(u' '));
    return (sum + 500) / 1000;
}

void LoadWineFace(const QString& family) {
    if (QFontDatabase::hasFamily(family)) return;
    const QString file =
        QStandardPaths::locate(QStandardPaths::GenericDataLocation, "wine/fonts/" + family.toLower() + ".ttf");
    if (!file.isEmpty()) QFontDatabase::addApplicationFont(file);
}

}  // namespace

QFont TemplateFont(std::string_view typeface, int pointSize) {
    const QString family = QString::fromLatin1(typeface.data(), static_cast<qsizetype>(typeface.size()));
    LoadWineFace(family);
    QFont font(family);
    font.setPixelSize(MulDiv(pointSize, kLogicalDpi, kPointsPerInch));
    // The graphics interface adds advances without kerning; so must we, or tab columns drift.
    font.setKerning(false);
    return font;
}

GdiFontMetrics MeasureGdiFont(const QFont& font) {
    static QHash<QString, GdiFontMetrics> cache;
    if (const auto it = cache.constFind(font.key()); it != cache.constEnd()) return *it;

    const QFontMetrics fm(font);
    GdiFontMetrics m;
    m.ascent = fm.ascent();
    int descent = fm.descent();

    // Qt takes the typographic ascent when a face asks for it; the graphics interface takes
    // the win ascent and descent, which is what dialog layouts were made for.
    const QRawFont raw = QRawFont::fromFont(font);
    const QByteArray os2 = raw.isValid() ? raw.fontTable("OS/2") : QByteArray();
    if (os2.size() > kOs2WinDescent + 1 && raw.unitsPerEm() > 0) {
        const double scale = raw.pixelSize() / raw.unitsPerEm();
        m.ascent = static_cast<int>(std::lround(BigEndian16(os2, kOs2WinAscent) * scale));
        descent = static_cast<int>(std::lround(BigEndian16(os2, kOs2WinDescent) * scale));
    }
    m.height = m.ascent + descent;

    const int letters = fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    m.baseUnitX = (letters / 26 + 1) / 2;
    m.aveCharWidth = WeightedAverageWidth(fm);
    m.baseUnitY = m.height;
    cache.insert(font.key(), m);
    return m;
}

TextMeasure MakeTextMeasure(const QFont& font) {
    const GdiFontMetrics gdi = MeasureGdiFont(font);
    TextMeasure measure;
    measure.lineHeight = gdi.height;
    measure.aveCharWidth = gdi.aveCharWidth;
    measure.charWidth = [fm = QFontMetrics(font)](char c) { return fm.horizontalAdvance(QChar::fromLatin1(c)); };
    return measure;
}

QRect DialogUnitsToPixels(int x, int y, int cx, int cy, const GdiFontMetrics& metrics) {
    return {MulDiv(x, metrics.baseUnitX, 4), MulDiv(y, metrics.baseUnitY, 8), MulDiv(cx, metrics.baseUnitX, 4),
            MulDiv(cy, metrics.baseUnitY, 8)};
}

QColor ToQColor(unsigned int colorref) { return QColor(GetRValue(colorref), GetGValue(colorref), GetBValue(colorref)); }

}  // namespace dravolin::platform
