/*
 * Runs a dialog built from its template. CreateDialogWindow makes the DialogWindow and one widget
 * per template row, sized from dialog units in the template font. InitDialog then writes the
 * fields and focuses the first enabled tab stop. DoModal or Create centres the window when the
 * template gives no position, then runs or shows it. Enter, Escape, the close box and F1 reach
 * OnCmdMsg as commands, and only EndDialog ends the window. Data exchange failures unwind as
 * ExchangeFailed from CDataExchange::Fail to UpdateData.
 */
#include "platform/Dialog.h"

#include "platform/ControlWidgets.h"
#include "platform/DialogFont.h"
#include "platform/Latin1.h"
#include "platform/WinApp.h"
#include "platform/WindowPlacement.h"

#include <QDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QWindow>

#include <new>
#include <stdexcept>
#include <string>
#include <string_view>

namespace dravolin::platform {
namespace {

// Thrown by CDataExchange::Fail, caught by UpdateData.
struct ExchangeFailed {};

// CustomizeWindowHint means the frame gets only the hints added here. A title needs every bit of
// WS_CAPTION, and the system menu also brings the close button.
Qt::WindowFlags WindowFlags(const DialogTemplate& t) {
    Qt::WindowFlags flags = (t.exStyle & WS_EX_APPWINDOW) != 0 ? Qt::Window : Qt::Dialog;
    flags |= Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint;
    if ((t.style & WS_CAPTION) == WS_CAPTION) flags |= Qt::WindowTitleHint;
    if ((t.style & WS_SYSMENU) != 0) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if ((t.style & WS_MINIMIZEBOX) != 0) flags |= Qt::WindowMinimizeButtonHint;
    return flags;
}

}  // namespace

// The dialog's own window: erases through the dialog, and turns Enter, Escape, the close
// box and F1 into the dialog's commands.
class DialogWindow : public QDialog, public ManagedWindow {
public:
    DialogWindow(CDialog& owner, QWidget* parent);

    bool isControl() const override { return false; }
    int id() const override { return 0; }
    DWORD windowStyle() const override { return m_owner.GetTemplate().style; }
    const char* className() const override { return "#32770"; }
    std::string text() const override { return ToLatin1(windowTitle()); }
    void setText(std::string_view text) override { setWindowTitle(FromLatin1(text)); }
    CWnd& wrapper() override { return m_owner; }

    void reject() override;
    void accept() override;

    // Centres the frame in the primary screen's free area with as much of the frame as is
    // known now, and once more when the window system has put its frame around the window.
    void centreOnPrimaryScreen();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void placeCentred();

    // Stays true until a placement is made with known frame margins.
    CDialog& m_owner;
    bool m_centreWhenFramed = false;
};

DialogWindow::DialogWindow(CDialog& owner, QWidget* parent) : QDialog(parent), m_owner(owner) {
    // The dialog's erase covers the whole client area: no system background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// QDialog's own reject would close the window directly. Routing it as an IDCANCEL click lets
// OnCancel decide through EndDialog.
void DialogWindow::reject() { WindowMessages::Command(m_owner, IDCANCEL, BN_CLICKED); }

void DialogWindow::accept() { WindowMessages::Command(m_owner, IDOK, BN_CLICKED); }

// The flag is set before placing, so a first placement without frame margins is redone in event().
void DialogWindow::centreOnPrimaryScreen() {
    m_centreWhenFramed = true;
    placeCentred();
}

// With known margins, the client geometry is the centred frame minus the margins. For example, a
// frame placed at y 100 with a 30-pixel title bar puts the client at y 130. The flag is then
// cleared, so later moves do not re-centre the window.
void DialogWindow::placeCentred() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return;
    const QMargins frame = windowHandle() != nullptr ? windowHandle()->frameMargins() : QMargins();
    const QRect placed = CentredFrame(screen->availableGeometry(), size(), frame);
    if (frame.isNull()) {
        move(placed.topLeft());  // the corner of whatever frame the window system adds
    } else {
        m_centreWhenFramed = false;
        setGeometry(placed.marginsRemoved(frame));
    }
}

bool DialogWindow::event(QEvent* event) {
    // A window manager frames a window only when it is shown, so the first placement could
    // not count the frame: place it again at the first show or move that knows it. Under
    // X11 that is the move the framing causes, before the first paint.
    if (m_centreWhenFramed && (event->type() == QEvent::Show || event->type() == QEvent::Move) &&
        windowHandle() != nullptr && !windowHandle()->frameMargins().isNull()) {
        placeCentred();
    }
    return QDialog::event(event);
}

// The dialog paints into a context whose clip box is the exposed rectangle. WA_OpaquePaintEvent
// leaves no background, so the window palette fills the area when EraseBkgnd reports nothing was
// erased.
void DialogWindow::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    CDC dc(&painter, event->rect(), font());
    if (!WindowMessages::EraseBkgnd(m_owner, &dc)) painter.fillRect(event->rect(), palette().window());
}

// Enter and Escape act whatever the modifiers. F1 sends help only when unmodified, but is consumed
// either way. Other keys go to QDialog.
void DialogWindow::keyPressEvent(QKeyEvent* event) {
    const bool modified = (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) != 0;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: WindowMessages::Command(m_owner, m_owner.GetDefID(), BN_CLICKED); return;
    case Qt::Key_Escape: WindowMessages::Command(m_owner, IDCANCEL, BN_CLICKED); return;
    case Qt::Key_F1:
        if (!modified) WindowMessages::Command(m_owner, ID_HELP, 0);
        return;
    default: QDialog::keyPressEvent(event);
    }
}

// Only a reference to the template is kept, so the template must outlive the dialog.
CDialog::CDialog(const DialogTemplate& dlgTemplate, CWnd* pParentWnd)
    : m_template(dlgTemplate), m_pParentWnd(pParentWnd) {}

CDialog::~CDialog() { DestroyWindow(); }

// Fails when a window already exists or there is no Qt application; DoModal then returns -1.
bool CDialog::CreateDialogWindow() {
    if (m_window != nullptr || QGuiApplication::instance() == nullptr) return false;
    const QFont font = TemplateFont(m_template.typeface, m_template.pointSize);
    const GdiFontMetrics metrics = MeasureGdiFont(font);

    QWidget* parent = m_pParentWnd != nullptr ? m_pParentWnd->m_hWnd : nullptr;
    m_window = new DialogWindow(*this, parent);
    // m_hWnd points at the window, so CWnd calls such as GetDlgItem work through it.
    m_hWnd = m_window;
    m_window->setWindowFlags(WindowFlags(m_template));
    m_window->setFont(font);
    m_window->setWindowTitle(FromLatin1(m_template.caption));
    m_window->setFixedSize(DialogUnitsToPixels(0, 0, m_template.cx, m_template.cy, metrics).size());

    // Template order is creation order, and so the tab order.
    for (const ControlTemplate& t : m_template.controls) {
        ControlWidget* control = CreateControl(m_window, *this, t);
        // Cross-cast from the ControlWidget base to the widget that each control class also
        // derives from.
        QWidget* widget = dynamic_cast<QWidget*>(control);
        QRect place = DialogUnitsToPixels(t.x, t.y, t.cx, t.cy, metrics);
        if ((t.style & SS_TYPEMASK) == SS_BITMAP && t.windowClass == ControlClass::Static && t.image != nullptr) {
            // A picture takes its bitmap's own size.
            place.setSize(LoadBitmap(*t.image)->size());
        }
        widget->setGeometry(place);
        // Controls without WS_VISIBLE are hidden. The rest show with the dialog.
        if ((t.style & WS_VISIBLE) == 0) widget->hide();
    }
    return true;
}

// When OnInitDialog returns FALSE, focus is left alone. Otherwise the first template control with
// WS_TABSTOP that exists and is enabled gets focus, and a line edit also gets its whole text
// selected.
void CDialog::InitDialog() {
    if (!OnInitDialog()) return;
    for (const ControlTemplate& t : m_template.controls) {
        if ((t.style & WS_TABSTOP) == 0) continue;
        CWnd* first = GetDlgItem(t.id);
        if (first == nullptr || !first->m_hWnd->isEnabled()) continue;
        first->SetFocus();
        if (auto* edit = dynamic_cast<QLineEdit*>(first->m_hWnd)) edit->selectAll();
        break;
    }
}

// Deleting the window deletes its child controls too, since Qt parents own their children.
void CDialog::DestroyWindow() {
    if (m_window == nullptr) return;
    delete m_window;
    m_window = nullptr;
    m_hWnd = nullptr;
}

INT_PTR CDialog::DoModal() {
    if (!CreateDialogWindow()) return -1;
    InitDialog();
    if (m_template.x == 0 && m_template.y == 0) m_window->centreOnPrimaryScreen();
    // The guard lets the window be deleted only if it still exists after exec.
    const QPointer<DialogWindow> window = m_window;
    // exec returns the code that EndDialog passes to done().
    const int result = m_window->exec();
    if (window != nullptr) DestroyWindow();
    return result;
}

// The window is shown only when the template has WS_VISIBLE.
BOOL CDialog::Create() {
    if (!CreateDialogWindow()) return FALSE;
    InitDialog();
    if (m_template.x == 0 && m_template.y == 0) m_window->centreOnPrimaryScreen();
    if ((m_template.style & WS_VISIBLE) != 0) m_window->show();
    return TRUE;
}

// Does nothing without a window. done() ends the modal loop with nResult, or hides a modeless
// window.
void CDialog::EndDialog(int nResult) {
    if (m_window != nullptr) m_window->done(nResult);
}

// A failed field read ends the exchange with FALSE, and running out of memory is reported and also
// gives FALSE. The logic_error that PrepareCtrl throws for a missing id is not caught and leaves
// this function.
BOOL CDialog::UpdateData(BOOL bSaveAndValidate) {
    CDataExchange dx(this, bSaveAndValidate);
    try {
        DoDataExchange(&dx);
    } catch (const ExchangeFailed&) {
        return FALSE;
    } catch (const std::bad_alloc&) {
        AfxMessageBox(this, "Out of memory.");
        return FALSE;
    }
    return TRUE;
}

// The result of writing the fields is ignored, and it always returns TRUE.
BOOL CDialog::OnInitDialog() {
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::DoDataExchange(CDataExchange* /*pDX*/) {}

// When validation fails the dialog stays open, with Fail having put the focus on the failing
// control.
void CDialog::OnOK() {
    if (UpdateData(TRUE)) EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

// Only BN_CLICKED on IDOK or IDCANCEL is handled here. F1's ID_HELP arrives with code 0 and goes
// to the application.
BOOL CDialog::OnCmdMsg(UINT nID, int nCode) {
    if (nCode == BN_CLICKED && nID == static_cast<UINT>(IDOK)) {
        OnOK();
        return TRUE;
    }
    if (nCode == BN_CLICKED && nID == static_cast<UINT>(IDCANCEL)) {
        OnCancel();
        return TRUE;
    }
    // The application has the last say.
    CWinApp* app = AfxGetApp();
    return app != nullptr && app->OnCmdMsg(nID, nCode);
}

// Data exchange ---------------------------------------------------------------------------

HWND CDataExchange::PrepareCtrl(int nIDC) {
    // A missing id is a programming error and throws. Resetting the edit flag keeps Fail from
    // selecting text in a control not prepared as an edit.
    CWnd* control = m_pDlgWnd->GetDlgItem(nIDC);
    if (control == nullptr) throw std::logic_error("the dialog has no control " + std::to_string(nIDC));
    m_idLastControl = nIDC;
    m_bEditLastControl = FALSE;
    if (m_pTrace != nullptr) m_pTrace->push_back(nIDC);
    return control->m_hWnd;
}

// The flag is set after PrepareCtrl, which clears it.
HWND CDataExchange::PrepareEditCtrl(int nIDC) {
    HWND hWnd = PrepareCtrl(nIDC);
    m_bEditLastControl = TRUE;
    return hWnd;
}

// The throw unwinds through the running DoDataExchange to UpdateData, skipping every exchange call
// after the failing one.
void CDataExchange::Fail() {
    if (CWnd* control = m_pDlgWnd->GetDlgItem(m_idLastControl)) {
        control->SetFocus();
        if (auto* edit = dynamic_cast<QLineEdit*>(control->m_hWnd); edit != nullptr && m_bEditLastControl) {
            edit->selectAll();
        }
    }
    throw ExchangeFailed{};
}

}  // namespace dravolin::platform
