#include "platform/Wnd.h"

#include "platform/DC.h"
#include "platform/DialogFont.h"
#include "platform/Latin1.h"

#include <QCoreApplication>
#include <QEvent>
#include <QIcon>
#include <QPixmap>

#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace dravolin::platform {
namespace {

std::unordered_map<HWND, CWnd*>& PermanentMap() {
    static std::unordered_map<HWND, CWnd*> map;
    return map;
}

}  // namespace

CWnd::~CWnd() {
    auto& map = PermanentMap();
    if (const auto it = map.find(m_hWnd); it != map.end() && it->second == this) map.erase(it);
}

ManagedWindow* ManagedWindow::from(HWND hWnd) { return dynamic_cast<ManagedWindow*>(hWnd); }

int CWnd::GetDlgCtrlID() const {
    const ManagedWindow* window = ManagedWindow::from(m_hWnd);
    return window != nullptr ? window->id() : 0;
}

DWORD CWnd::GetStyle() const {
    const ManagedWindow* window = ManagedWindow::from(m_hWnd);
    return window != nullptr ? window->windowStyle() : 0;
}

void CWnd::GetWindowText(std::string& text) const {
    if (const ManagedWindow* window = ManagedWindow::from(m_hWnd)) {
        text = window->text();
    } else {
        text = m_hWnd != nullptr ? ToLatin1(m_hWnd->windowTitle()) : std::string();
    }
}

void CWnd::SetWindowText(std::string_view text) {
    if (ManagedWindow* window = ManagedWindow::from(m_hWnd)) {
        window->setText(text);
    } else if (m_hWnd != nullptr) {
        m_hWnd->setWindowTitle(FromLatin1(text));
    }
}

CWnd* CWnd::GetDlgItem(int nID) const {
    if (m_hWnd == nullptr) return nullptr;
    for (QObject* child : m_hWnd->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        const ManagedWindow* control = ManagedWindow::from(widget);
        if (control != nullptr && control->isControl() && control->id() == nID) return FromHandle(widget);
    }
    return nullptr;
}

void CWnd::SetFocus() {
    if (m_hWnd != nullptr) m_hWnd->setFocus(Qt::OtherFocusReason);
}

void CWnd::UpdateWindow() {
    if (m_hWnd == nullptr) return;
    // Paints the dirty parts of the whole window and flushes them to the screen; unlike
    // processing events, this runs no timer, input or posted event.
    QEvent request(QEvent::UpdateRequest);
    QCoreApplication::sendEvent(m_hWnd->window(), &request);
}

void CWnd::SetIcon(HICON hIcon, BOOL /*bBigIcon: one image serves both sizes*/) {
    if (m_hWnd != nullptr && hIcon != nullptr) m_hWnd->setWindowIcon(QIcon(QPixmap::fromImage(*hIcon)));
}

BOOL CWnd::SubclassWindow(HWND hWnd) {
    if (hWnd == nullptr || m_hWnd != nullptr) return FALSE;
    auto& map = PermanentMap();
    if (map.contains(hWnd)) return FALSE;
    map[hWnd] = this;
    m_hWnd = hWnd;
    return TRUE;
}

CWnd* CWnd::FromHandlePermanent(HWND hWnd) {
    const auto& map = PermanentMap();
    const auto it = map.find(hWnd);
    return it != map.end() ? it->second : nullptr;
}

void CWnd::DetachPermanent(HWND hWnd) {
    auto& map = PermanentMap();
    if (const auto it = map.find(hWnd); it != map.end()) {
        it->second->m_hWnd = nullptr;
        map.erase(it);
    }
}

CWnd* CWnd::FromHandle(HWND hWnd) {
    if (CWnd* permanent = FromHandlePermanent(hWnd)) return permanent;
    if (ManagedWindow* window = ManagedWindow::from(hWnd)) return &window->wrapper();
    return nullptr;
}

HBRUSH CWnd::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
    // The system's colours for the kind: window colours for edits, face colours otherwise.
    const QPalette colours = pWnd != nullptr && pWnd->m_hWnd != nullptr ? pWnd->m_hWnd->palette() : QPalette();
    const bool edit = nCtlColor == CTLCOLOR_EDIT || nCtlColor == CTLCOLOR_LISTBOX;
    const QColor text = colours.color(edit ? QPalette::Text : QPalette::WindowText);
    const QColor ground = colours.color(edit ? QPalette::Base : QPalette::Window);
    const auto toColorref = [](const QColor& c) {
        return RGB(static_cast<std::uint8_t>(c.red()), static_cast<std::uint8_t>(c.green()),
                   static_cast<std::uint8_t>(c.blue()));
    };
    pDC->SetTextColor(toColorref(text));
    pDC->SetBkColor(toColorref(ground));
    return GetSysColorBrush(toColorref(ground));
}

// FALSE: the window's own background colour is painted instead.
BOOL CWnd::OnEraseBkgnd(CDC* /*pDC*/) { return FALSE; }

BOOL CWnd::OnCmdMsg(UINT /*nID*/, int /*nCode*/) { return FALSE; }

int GetClassNameA(HWND hWnd, char* className, int maxCount) {
    if (className == nullptr || maxCount <= 0) return 0;
    const char* name = "";
    if (const ManagedWindow* window = ManagedWindow::from(hWnd)) name = window->className();
    const int length = std::min(static_cast<int>(std::strlen(name)), maxCount - 1);
    std::memcpy(className, name, static_cast<std::size_t>(length));
    className[length] = '\0';
    return length;
}

}  // namespace dravolin::platform
