/*
 * Builds the Qt widgets that act as a dialog's edit, static, check box and push button controls,
 * each from its template. Every widget paints through a CDC wrapped around its QPainter. It first
 * asks its owner for colours with a colour request of its own kind, and uses the returned brush as
 * its ground. Clicks go back to the owner as command notifications carrying the control's id.
 * CreateControl picks the widget by window class and, for buttons, by style. Owner-drawn buttons
 * hand their drawing to the attached CButton.
 */
#include "platform/ControlWidgets.h"

#include "platform/Button.h"
#include "platform/DialogFont.h"
#include "platform/Latin1.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

namespace dravolin::platform {
namespace {

// Colours the platform draws with itself, where the dialog has no say.
const QColor kBorder(0, 0, 0);            // WS_BORDER: one pixel in the window-frame colour
const QColor kEdgeShadow(160, 160, 160);  // SS_SUNKEN: shadow above and left,
const QColor kEdgeLight(255, 255, 255);   // highlight below and right
const QColor kCheckFrame(51, 51, 51);
const QColor kCheckGround(255, 255, 255);
const QColor kCheckPressed(204, 228, 247);
const QColor kCheckMark(0, 0, 0);

// The box is 13 pixels square, and its caption starts 4 pixels after it, at x 17.
constexpr int kCheckBoxSize = 13;
constexpr int kCheckTextGap = 4;

// QRect::right() is one short of the edge, so the exclusive RECT right is built from left plus
// width: a rect at 0 with width 10 gives a right of 10, not 9.
RECT ToRect(const QRect& r) { return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }

}  // namespace

ControlWidget::ControlWidget(QWidget* self, CWnd& owner, const ControlTemplate& t)
    : m_self(self), m_owner(owner), m_id(t.id), m_style(t.style), m_wrapper(self) {
    self->setObjectName(QString::fromLatin1(t.name));
}

ControlWidget::~ControlWidget() {
    // An attached object may outlive its window.
    CWnd::DetachPermanent(m_self);
    m_wrapper.m_hWnd = nullptr;
}

QColor ControlWidget::askColors(CDC& dc, UINT kind) {
    const HBRUSH brush = WindowMessages::CtlColor(m_owner, &dc, CWnd::FromHandle(m_self), kind);
    // When the owner returns no brush, the ground falls back to the context's background colour,
    // which the owner may have set while answering.
    return ToQColor(brush != nullptr ? brush->color : dc.GetBkColor());
}

void ControlWidget::command(int code) { WindowMessages::Command(m_owner, static_cast<UINT>(m_id), code); }

// Edit ------------------------------------------------------------------------------------

EditControl::EditControl(QWidget* parent, CWnd& owner, const ControlTemplate& t)
    : QLineEdit(parent), ControlWidget(this, owner, t) {
    setReadOnly((t.style & ES_READONLY) != 0);
    setFrame(false);
    // The native frame is off, so these one-pixel margins keep the text clear of the border that
    // paintEvent draws itself.
    if ((t.style & WS_BORDER) != 0) setContentsMargins(1, 1, 1, 1);
    // Without WS_TABSTOP the control takes focus only from a click, so Tab skips it.
    setFocusPolicy((t.style & WS_TABSTOP) != 0 ? Qt::StrongFocus : Qt::ClickFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

std::string EditControl::text() const { return ToLatin1(QLineEdit::text()); }

void EditControl::setText(std::string_view text) { QLineEdit::setText(FromLatin1(text)); }

void EditControl::paintEvent(QPaintEvent* event) {
    {
        // The painter lives in its own block and ends before QLineEdit::paintEvent opens another
        // painter on the same widget.
        QPainter painter(this);
        CDC dc(&painter, event->rect(), font());
        // A read-only or disabled edit asks as a static control.
        const UINT kind = isReadOnly() || !isEnabled() ? CTLCOLOR_STATIC : CTLCOLOR_EDIT;
        const QColor ground = askColors(dc, kind);
        QRect inner = rect();
        if ((windowStyle() & WS_BORDER) != 0) {
            painter.setPen(kBorder);
            painter.drawRect(rect().adjusted(0, 0, -1, -1));
            inner.adjust(1, 1, -1, -1);
        }
        painter.fillRect(inner, ground);

        QPalette colours = palette();
        colours.setColor(QPalette::Text, ToQColor(dc.GetTextColor()));
        colours.setBrush(QPalette::Base,
                         dc.GetBkMode() == OPAQUE ? QBrush(ToQColor(dc.GetBkColor())) : QBrush(Qt::transparent));
        // Writing the palette only when it differs avoids a palette change, and the repaint it
        // brings, on every paint.
        if (colours != palette()) setPalette(colours);
    }
    QLineEdit::paintEvent(event);
}

// Static ----------------------------------------------------------------------------------

StaticControl::StaticControl(QWidget* parent, CWnd& owner, const ControlTemplate& t)
    : QLabel(parent), ControlWidget(this, owner, t) {
    setTextFormat(Qt::PlainText);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    if ((t.style & SS_TYPEMASK) == SS_BITMAP && t.image != nullptr && t.image->make != nullptr) {
        m_image = *LoadBitmap(*t.image);
    } else if (t.text != nullptr) {
        QLabel::setText(QString::fromLatin1(t.text));
    }
}

std::string StaticControl::text() const { return ToLatin1(QLabel::text()); }

void StaticControl::setText(std::string_view text) { QLabel::setText(FromLatin1(text)); }

void StaticControl::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    CDC dc(&painter, event->rect(), font());
    const QColor ground = askColors(dc, CTLCOLOR_STATIC);
    QRect client = rect();
    // A sunken static gives up one pixel on each side to its edge, and its ground and text are
    // drawn inside that edge.
    if ((windowStyle() & SS_SUNKEN) != 0) {
        painter.fillRect(QRect(0, 0, width(), 1), kEdgeShadow);
        painter.fillRect(QRect(0, 0, 1, height()), kEdgeShadow);
        painter.fillRect(QRect(0, height() - 1, width(), 1), kEdgeLight);
        painter.fillRect(QRect(width() - 1, 0, 1, height()), kEdgeLight);
        client.adjust(1, 1, -1, -1);
    }
    painter.fillRect(client, ground);
    if ((windowStyle() & SS_TYPEMASK) == SS_BITMAP) {
        painter.drawImage(client.topLeft(), m_image);
        // A bitmap static shows its image from the top-left of the client area and draws no text.
        return;
    }
    RECT r = ToRect(client);
    dc.DrawText(ToLatin1(QLabel::text()), &r, DT_LEFT | DT_WORDBREAK | DT_EXPANDTABS);
}

void StaticControl::mousePressEvent(QMouseEvent* event) {
    // The press is accepted even without SS_NOTIFY, so it does not pass on to the parent.
    event->accept();
    if (event->button() == Qt::LeftButton && (windowStyle() & SS_NOTIFY) != 0) command(STN_CLICKED);
}

void StaticControl::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
    // Qt delivers the second press of a double click as this event, so a double click sends
    // STN_CLICKED for the first press and STN_DBLCLK for the second.
    if (event->button() == Qt::LeftButton && (windowStyle() & SS_NOTIFY) != 0) command(STN_DBLCLK);
}

// Check box -------------------------------------------------------------------------------

CheckBoxControl::CheckBoxControl(QWidget* parent, CWnd& owner, const ControlTemplate& t)
    : QCheckBox(parent), ControlWidget(this, owner, t) {
    if (t.text != nullptr) QCheckBox::setText(QString::fromLatin1(t.text));
    setFocusPolicy((t.style & WS_TABSTOP) != 0 ? Qt::StrongFocus : Qt::ClickFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // clicked is emitted for a user's click but not for setChecked, so only real clicks reach the
    // owner as BN_CLICKED.
    connect(this, &QCheckBox::clicked, this, [this] { command(BN_CLICKED); });
}

std::string CheckBoxControl::text() const { return ToLatin1(QCheckBox::text()); }

void CheckBoxControl::setText(std::string_view text) { QCheckBox::setText(FromLatin1(text)); }

// The whole widget is the hit area, so a click on the caption toggles the box too.
bool CheckBoxControl::hitButton(const QPoint& pos) const { return rect().contains(pos); }

void CheckBoxControl::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    CDC dc(&painter, event->rect(), font());
    painter.fillRect(rect(), askColors(dc, CTLCOLOR_STATIC));

    // The box is centred vertically: in a control 21 pixels high it spans rows 4 to 16.
    const QRect box(0, (height() - kCheckBoxSize) / 2, kCheckBoxSize, kCheckBoxSize);
    painter.fillRect(box, isDown() ? kCheckPressed : kCheckGround);
    painter.setPen(kCheckFrame);
    painter.drawRect(box.adjusted(0, 0, -1, -1));
    if (isChecked()) {
        QPen pen(kCheckMark, 2);
        painter.setPen(pen);
        painter.drawPolyline(
            QPolygon({box.topLeft() + QPoint(3, 6), box.topLeft() + QPoint(5, 9), box.topLeft() + QPoint(10, 3)}));
    }

    RECT textRect{kCheckBoxSize + kCheckTextGap, 0, width(), height()};
    const std::string caption = text();
    dc.DrawText(caption, &textRect, DT_LEFT | DT_SINGLELINE | DT_VCENTER);
    if (hasFocus()) {
        const int textWidth = fontMetrics().horizontalAdvance(FromLatin1(caption));
        QPen dotted(kCheckMark, 1, Qt::DotLine);
        painter.setPen(dotted);
        // The dotted focus frame follows the caption's measured width, starting one pixel left of
        // it, rather than framing the whole control.
        painter.drawRect(QRect(textRect.left - 1, 0, textWidth + 2, height()).adjusted(0, 0, -1, -1));
    }
}

// Button ----------------------------------------------------------------------------------

ButtonControl::ButtonControl(QWidget* parent, CWnd& owner, const ControlTemplate& t)
    : QPushButton(parent), ControlWidget(this, owner, t) {
    if (t.text != nullptr) QPushButton::setText(QString::fromLatin1(t.text));
    // Enter belongs to the dialog's default command, not to whichever button has the focus.
    setAutoDefault(false);
    setDefault(false);
    setFocusPolicy((t.style & WS_TABSTOP) != 0 ? Qt::StrongFocus : Qt::ClickFocus);
    // Only owner-drawn buttons promise to paint every pixel; other buttons keep Qt's own
    // background erase.
    if ((t.style & BS_TYPEMASK) == BS_OWNERDRAW) setAttribute(Qt::WA_OpaquePaintEvent);
    connect(this, &QPushButton::clicked, this, [this] { command(BN_CLICKED); });
}

std::string ButtonControl::text() const { return ToLatin1(QPushButton::text()); }

void ButtonControl::setText(std::string_view text) { QPushButton::setText(FromLatin1(text)); }

void ButtonControl::paintEvent(QPaintEvent* event) {
    if ((windowStyle() & BS_TYPEMASK) != BS_OWNERDRAW) {
        QPushButton::paintEvent(event);
        return;
    }
    QPainter painter(this);
    CDC dc(&painter, event->rect(), font());
    // The colour request still goes to the owner, as it does for the other controls, but its
    // returned colour is not used here.
    askColors(dc, CTLCOLOR_BTN);
    auto* button = dynamic_cast<CButton*>(CWnd::FromHandlePermanent(this));
    if (button == nullptr) return;  // nobody to draw it yet

    UINT state = 0;
    // The state flags combine: a focused button held down gets ODS_SELECTED | ODS_FOCUS, which is
    // 0x11.
    if (isDown()) state |= ODS_SELECTED;
    if (hasFocus()) state |= ODS_FOCUS;
    if (!isEnabled()) state |= ODS_DISABLED;
    // The item rect is the whole client area from the origin, and the action is always a full
    // redraw of item 0.
    DRAWITEMSTRUCT item{ODT_BUTTON, static_cast<UINT>(id()),      0, ODA_DRAWENTIRE, state, this,
                        &dc,        RECT{0, 0, width(), height()}};
    button->DrawItem(&item);
}

ControlWidget* CreateControl(QWidget* parent, CWnd& owner, const ControlTemplate& t) {
    switch (t.windowClass) {
    case ControlClass::Edit: return new EditControl(parent, owner, t);
    case ControlClass::Static: return new StaticControl(parent, owner, t);
    case ControlClass::Button:
        // Among buttons, only BS_AUTOCHECKBOX becomes a check box; owner-drawn and every other
        // button type become push buttons.
        if ((t.style & BS_TYPEMASK) == BS_AUTOCHECKBOX) return new CheckBoxControl(parent, owner, t);
        return new ButtonControl(parent, owner, t);
    }
    // A class value other than the three handled ones yields no widget.
    return nullptr;
}

}  // namespace dravolin::platform
