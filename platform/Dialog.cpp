#include "platform/Dialog.h"

#include "platform/ControlWidgets.h"
#include "platform/DialogFont.h"
#include "platform/Latin1.h"
#include "platform/WinApp.h"

#include <QGuiApplication>
#include <QPointer>

#include <new>
#include <stdexcept>
#include <string>

namespace dravolin::platform {
namespace {

// Thrown by CDataExchange::Fail, caught by UpdateData.
struct ExchangeFailed {};

Qt::WindowFlags WindowFlags(const DialogTemplate& t) {
    Qt::WindowFlags flags = (t.exStyle & WS_EX_APPWINDOW) != 0 ? Qt::Window : Qt::Dialog;
    flags |= Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint;
    if ((t.style & WS_CAPTION) == WS_CAPTION) flags |= Qt::WindowTitleHint;
    if ((t.style & WS_SYSMENU) != 0) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if ((t.style & WS_MINIMIZEBOX) != 0) flags |= Qt::WindowMinimizeButtonHint;
    return flags;
}

}  // namespace

CDialog::CDialog(const DialogTemplate& dlgTemplate, CWnd* pParentWnd)
    : m_template(dlgTemplate), m_pParentWnd(pParentWnd) {}

CDialog::~CDialog() { DestroyWindow(); }

bool CDialog::CreateDialogWindow() {
    if (m_window != nullptr || QGuiApplication::instance() == nullptr) return false;
    const QFont font = TemplateFont(m_template.typeface, m_template.pointSize);
    const GdiFontMetrics metrics = MeasureGdiFont(font);

    QWidget* parent = m_pParentWnd != nullptr ? m_pParentWnd->m_hWnd : nullptr;
    m_window = new DialogWindow(*this, parent);
    m_hWnd = m_window;
    m_window->setWindowFlags(WindowFlags(m_template));
    m_window->setFont(font);
    m_window->setWindowTitle(FromLatin1(m_template.caption));
    m_window->setFixedSize(DialogUnitsToPixels(0, 0, m_template.cx, m_template.cy, metrics).size());

    // Template order is creation order, and so the tab order.
    for (const ControlTemplate& t : m_template.controls) {
        ControlWidget* control = CreateControl(m_window, *this, t);
        QWidget* widget = dynamic_cast<QWidget*>(control);
        QRect place = DialogUnitsToPixels(t.x, t.y, t.cx, t.cy, metrics);
        if ((t.style & SS_TYPEMASK) == SS_BITMAP && t.windowClass == ControlClass::Static && t.image != nullptr) {
            // A picture takes its bitmap's own size.
            place.setSize(LoadBitmap(*t.image)->size());
        }
        widget->setGeometry(place);
        if ((t.style & WS_VISIBLE) == 0) widget->hide();
    }
    return true;
}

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
    const QPointer<DialogWindow> window = m_window;
    const int result = m_window->exec();
    if (window != nullptr) DestroyWindow();
    return result;
}

BOOL CDialog::Create() {
    if (!CreateDialogWindow()) return FALSE;
    InitDialog();
    if (m_template.x == 0 && m_template.y == 0) m_window->centreOnPrimaryScreen();
    if ((m_template.style & WS_VISIBLE) != 0) m_window->show();
    return TRUE;
}

void CDialog::EndDialog(int nResult) {
    if (m_window != nullptr) m_window->done(nResult);
}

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

BOOL CDialog::OnInitDialog() {
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::DoDataExchange(CDataExchange* /*pDX*/) {}

void CDialog::OnOK() {
    if (UpdateData(TRUE)) EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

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
    CWnd* control = m_pDlgWnd->GetDlgItem(nIDC);
    if (control == nullptr) throw std::logic_error("the dialog has no control " + std::to_string(nIDC));
    m_idLastControl = nIDC;
    m_bEditLastControl = FALSE;
    if (m_pTrace != nullptr) m_pTrace->push_back(nIDC);
    return control->m_hWnd;
}

HWND CDataExchange::PrepareEditCtrl(int nIDC) {
    HWND hWnd = PrepareCtrl(nIDC);
    m_bEditLastControl = TRUE;
    return hWnd;
}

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
