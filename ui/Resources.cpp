/*
 * Defines the simulator dialog's template: its controls in tab order, with positions in dialog
 * units, its caption, font and size. It also defines the two images the dialog uses, which are
 * drawn at run time with QPainter: the application icon and the link picture. Each image resource
 * pairs a resource id with the function that draws it. WebAddressUrl turns the configured address
 * into the URL the link opens.
 */
#include "ui/Resources.h"

#include "platform/DialogFont.h"
#include "ui/resource.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPolygon>

#include <string_view>

namespace dravolin::ui {
namespace {

using namespace platform;

// Control styles of the template.
constexpr DWORD kInput = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL;
// Result fields are read-only and have no tab stop, so Tab skips them; the dialog paints them
// grey.
constexpr DWORD kResult = WS_CHILD | WS_VISIBLE | WS_BORDER | ES_LEFT | ES_READONLY | ES_AUTOHSCROLL;
constexpr DWORD kCheck = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX;
// WS_GROUP on every label ends the group of the control before it.
constexpr DWORD kLabel = WS_CHILD | WS_VISIBLE | WS_GROUP | SS_LEFT;
// The report panel is a label with a sunken border.
constexpr DWORD kPanel = kLabel | SS_SUNKEN;
// SS_NOTIFY makes the picture send STN_CLICKED, which the dialog's command table maps to opening
// the link.
constexpr DWORD kPicture = WS_CHILD | WS_VISIBLE | SS_BITMAP | SS_NOTIFY;
// Owner-drawn, so the Start button is painted with the dialog's own face colour.
constexpr DWORD kOwnerDrawButton = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW | BS_CENTER | BS_VCENTER;
constexpr DWORD kDialogStyle =
    WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | DS_MODALFRAME | DS_SETFONT;
// Pins each combined style to a fixed value, so changing any flag above fails to compile.
static_assert(kInput == 0x50810080 && kResult == 0x50800880 && kCheck == 0x50010003 && kLabel == 0x50020000 &&
              kPanel == 0x50021000 && kPicture == 0x5000010E && kOwnerDrawButton == 0x50010F0B &&
              kDialogStyle == 0x90CA00C0);

// Short names that keep each row of the table below on one line.
constexpr auto E = ControlClass::Edit;
constexpr auto S = ControlClass::Static;
constexpr auto B = ControlClass::Button;

// The icon's two colours; with antialiasing off, no other colour appears in it.
const QColor kIconGround(1, 44, 97);
const QColor kIconSigma(255, 255, 255);
const QColor kLinkGround(255, 165, 74);  // the window's orange
const QColor kLinkText(0, 0, 255);
// In pixels, not dialog units; DrawLinkBitmap draws to exactly this size.
constexpr QSize kLinkSize(212, 19);
constexpr int kLinkFontPoints = 8;

}  // namespace

// Each resource pairs an id with the function that draws its image when it is loaded.
const ImageResource kMainFrameIcon{IDR_MAINFRAME, &DrawMainFrameIcon};
const ImageResource kLinkBitmap{IDB_LINK, &DrawLinkBitmap};

// In tab order. Positions and sizes in dialog units.
const ControlTemplate kSimulatorControls[] = {
    {IDC_DEPOSIT, "IDC_DEPOSIT", E, nullptr, nullptr, 219, 19, 40, 10, kInput, 0},
    {IDC_BONUS, "IDC_BONUS", E, nullptr, nullptr, 219, 31, 40, 10, kInput, 0},
    {IDC_STICKY, "IDC_STICKY", B, "Sticky", nullptr, 182, 31, 30, 10, kCheck, 0},
    {IDC_HOUSE_EDGE, "IDC_HOUSE_EDGE", E, nullptr, nullptr, 219, 43, 40, 10, kInput, 0},
    {IDC_WR, "IDC_WR", E, nullptr, nullptr, 219, 55, 40, 10, kInput, 0},
    {IDC_WR_DEPOSIT, "IDC_WR_DEPOSIT", B, "D", nullptr, 180, 55, 18, 10, kCheck, 0},
    {IDC_WR_BONUS, "IDC_WR_BONUS", B, "B", nullptr, 162, 55, 16, 10, kCheck, 0},
    {IDC_BET, "IDC_BET", E, nullptr, nullptr, 219, 67, 40, 10, kInput, 0},
    {IDC_NUM_SIMULATIONS, "IDC_NUM_SIMULATIONS", E, nullptr, nullptr, 219, 91, 40, 10, kInput, 0},
    {IDC_HISTOGRAM_GAP, "IDC_HISTOGRAM_GAP", E, nullptr, nullptr, 219, 103, 40, 10, kInput, 0},
    {IDC_RANGE_START, "IDC_RANGE_START", E, nullptr, nullptr, 218, 192, 40, 10, kInput, 0},
    {IDC_RANGE_END, "IDC_RANGE_END", E, nullptr, nullptr, 218, 204, 40, 10, kInput, 0},
    {IDC_NEW_BET, "IDC_NEW_BET", E, nullptr, nullptr, 218, 246, 40, 10, kInput, 0},
    {IDC_ON_BALANCE, "IDC_ON_BALANCE", E, nullptr, nullptr, 218, 258, 40, 10, kInput, 0},
    {IDC_STATIC, "IDC_STATIC", S, "Deposit ($):", nullptr, 145, 19, 40, 8, kLabel, 0},
    {IDC_STATIC, "IDC_STATIC", S, "Bonus ($):", nullptr, 145, 31, 35, 8, kLabel, 0},
    {IDC_STATIC, "IDC_STATIC", S, "House Edge (%):", nullptr, 145, 43, 58, 8, kLabel, 0},
    {IDC_STATIC, "IDC_STATIC", S, "WR", nullptr, 145, 55, 10, 8, kLabel, 0},
    {IDC_STATIC, "IDC_STATIC", S, "Bet ($):", nullptr, 145, 67, 26, 8, kLabel, 0},
    {IDC_STATIC, "IDC_STATIC", S, "Num of Simulations:", nullptr, 145, 91, 67, 8, kLabel, 0},
    {IDC_STATIC, "IDC_STATIC", S, "Histogram Gap :", nullptr, 145, 104, 64, 8, kLabel, 0},
    {IDC_STATIC, "IDC_STATIC", S, "P (Win):", nullptr, 145, 129, 28, 8, kLabel, 0},
    {IDC_STATIC, "IDC_STATIC", S, "Rounds:", nullptr, 145, 141, 28, 8, kLabel, 0},
    {IDC_STATIC, "IDC_STATIC", S, "Average Wins ($):", nullptr, 145, 153, 61, 8, kLabel, 0},
    {IDC_STATIC, "IDC_STATIC", S, "Lost (%):", nullptr, 145, 165, 32, 8, kLabel, 0},
    {IDC_STATIC, "IDC_STATIC", S, "Start of Range ($):", nullptr, 145, 193, 63, 8, kLabel, 0},
    {IDC_STATIC, "IDC_STATIC", S, "End of Range ($):", nullptr, 145, 205, 59, 8, kLabel, 0},
    {IDC_STATIC, "IDC_STATIC", S, "In Range (%):", nullptr, 145, 217, 48, 8, kLabel, 0},
    {IDC_STATIC, "IDC_STATIC", S, "Set New Bet ($):", nullptr, 146, 246, 56, 8, kLabel, 0},
    {IDC_STATIC, "IDC_STATIC", S, "On Balance ($):", nullptr, 146, 258, 53, 8, kLabel, 0},
    {IDC_STATIC, "IDC_STATIC", S, "New Bet Sets (%):", nullptr, 146, 269, 63, 8, kLabel, 0},
    {IDC_P_WIN, "IDC_P_WIN", E, nullptr, nullptr, 219, 128, 40, 10, kResult, 0},
    {IDC_ROUNDS, "IDC_ROUNDS", E, nullptr, nullptr, 219, 140, 40, 10, kResult, 0},
    {IDC_AVERAGE_WINS, "IDC_AVERAGE_WINS", E, nullptr, nullptr, 219, 152, 40, 10, kResult, 0},
    {IDC_LOST, "IDC_LOST", E, nullptr, nullptr, 219, 164, 40, 10, kResult, 0},
    {IDC_MORE_INFO, "IDC_MORE_INFO", S, "More information and upgrades available at", nullptr, 2, 321, 148, 8, kLabel,
     0},
    {IDC_COPYRIGHT, "IDC_COPYRIGHT", S, DRAVOLIN_COPYRIGHT, nullptr, 3, 330, 148, 8, kLabel, 0},
    {IDC_IN_RANGE, "IDC_IN_RANGE", E, nullptr, nullptr, 218, 216, 40, 10, kResult, 0},
    {IDC_REPORT, "IDC_REPORT", S, "Static", nullptr, 7, 5, 128, 314, kPanel, 0},
    {IDC_NEW_BET_SETS, "IDC_NEW_BET_SETS", E, nullptr, nullptr, 218, 270, 40, 10, kResult, 0},
    {IDC_LINK, "IDC_LINK", S, nullptr, &kLinkBitmap, 147, 322, 102, 10, kPicture, WS_EX_TRANSPARENT},
    {IDC_START, "IDC_START", B, "Start   Simulation", nullptr, 141, 305, 124, 14, kOwnerDrawButton, 0},
};
// A row added or lost by mistake breaks the build.
static_assert(std::size(kSimulatorControls) == 42);

// The dialog's own entry: its caption joins the version and the web address, it uses the Tahoma
// font, and its controls are the table above.
const DialogTemplate kSimulatorDialog{
    IDD_SIMULATOR_DIALOG,
    "Dravolin " DRAVOLIN_VERSION "   " DRAVOLIN_WEB_ADDRESS,
    "Tahoma",
    10,
    0,
    0,
    270,
    339,
    kDialogStyle,
    WS_EX_APPWINDOW,
    kSimulatorControls,
};

QUrl WebAddressUrl() {
    const QString address = QString::fromLatin1(kWebAddress);
    return QUrl(address.contains("://") ? address : "https://" + address);
}

QImage DrawMainFrameIcon() {
    // RGB32 has no alpha, so the icon is fully opaque.
    QImage icon(32, 32, QImage::Format_RGB32);
    icon.fill(kIconGround);
    // A sigma of straight strokes: top bar with a serif, the two diagonals, bottom bar.
    const QPolygon sigma({{7, 5},
                          {25, 5},
                          {25, 10},
                          {23, 10},
                          {22, 8},
                          {12, 8},
                          {19, 16},
                          {12, 24},
                          {22, 24},
                          {23, 22},
                          {25, 22},
                          {25, 27},
                          {7, 27},
                          {7, 25},
                          {15, 16},
                          {7, 7}});
    QPainter painter(&icon);
    // With antialiasing off, the sigma's edges fall on whole pixels and no blended shades appear.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kIconSigma);
    painter.drawPolygon(sigma);
    return icon;
}

QImage DrawLinkBitmap() {
    QImage bitmap(kLinkSize, QImage::Format_RGB32);
    bitmap.fill(kLinkGround);
    QFont font = TemplateFont("Tahoma", kLinkFontPoints);
    font.setUnderline(true);
    // NoAntialias asks for glyphs in solid pixels; the loop below enforces the two colours anyway.
    font.setStyleStrategy(QFont::NoAntialias);
    // Whole-pixel glyphs want whole-pixel advances, or letters drift apart ("exam ple").
    font.setHintingPreference(QFont::PreferFullHinting);
    const QFontMetrics metrics(font);
    {
        QPainter painter(&bitmap);
        painter.setRenderHint(QPainter::TextAntialiasing, false);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setFont(font);
        painter.setPen(kLinkText);
        // Centres the font's line box in the picture's height. Example: a height of 13 and an
        // ascent of 11 give (19 - 13) / 2 + 11 = 14.
        const int baseline = (kLinkSize.height() - metrics.height()) / 2 + metrics.ascent();
        // One pixel in from the left, so the first glyph is not cut off at the edge.
        painter.drawText(1, baseline, QString::fromLatin1(kWebAddress));
    }
    // Whatever the rasteriser did at glyph edges, the picture has exactly two colours.
    const QRgb ground = kLinkGround.rgb();
    const QRgb ink = kLinkText.rgb();
    for (int y = 0; y < bitmap.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(bitmap.scanLine(y));
        for (int x = 0; x < bitmap.width(); ++x) {
            // Any pixel that is not exactly the ground colour, including underline and edge
            // shades, becomes ink.
            if (line[x] != ground) line[x] = ink;
        }
    }
    return bitmap;
}

}  // namespace dravolin::ui
