#pragma once

#include "platform/Afx.h"
#include "platform/Brush.h"
#include "platform/Resource.h"

#include <string>
#include <string_view>

class QWidget;

namespace dravolin::platform {

class CDC;
using HWND = QWidget*;

// A window object: wraps the widget of a dialog or of one of its controls.
class CWnd {
public:
    CWnd() = default;
    explicit CWnd(HWND hWnd) : m_hWnd(hWnd) {}
    virtual ~CWnd();
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    HWND GetSafeHwnd() const { return m_hWnd; }
    int GetDlgCtrlID() const;
    DWORD GetStyle() const;
    void GetWindowText(std::string& text) const;
    void SetWindowText(std::string_view text);
    CWnd* GetDlgItem(int nID) const;
    void SetFocus();
    // Paints what is waiting to be painted in the window and its controls, now, without
    // taking any message from the queue.
    void UpdateWindow();
    void SetIcon(HICON hIcon, BOOL bBigIcon);

    // Attaches this object to a window for good: the window then sends it its owner-draw
    // requests, and FromHandle finds it.
    BOOL SubclassWindow(HWND hWnd);
    // The permanent object of a window, or a wrapper that lives as long as the window.
    static CWnd* FromHandle(HWND hWnd);
    static CWnd* FromHandlePermanent(HWND hWnd);
    // The window is being destroyed: its permanent object, if any, lets go of it.
    static void DetachPermanent(HWND hWnd);

    HWND m_hWnd = nullptr;

protected:
    // Before a control paints: its colours. The default leaves the system's colours for
    // that kind of control on the context and returns the matching system brush.
    virtual HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    virtual BOOL OnEraseBkgnd(CDC* pDC);
    // A command from a control, a key or a menu; TRUE when handled.
    virtual BOOL OnCmdMsg(UINT nID, int nCode);

    friend struct WindowMessages;
};

// What a window the dialog manager made tells its CWnd: a control of a dialog, or a dialog's own
// window. They answer it (ControlWidgets.h, Dialog.cpp); CWnd asks without knowing them.
class ManagedWindow {
public:
    virtual ~ManagedWindow() = default;

    virtual bool isControl() const = 0;
    virtual int id() const = 0;  // 0 for a dialog
    virtual DWORD windowStyle() const = 0;
    virtual const char* className() const = 0;
    virtual std::string text() const = 0;
    virtual void setText(std::string_view text) = 0;
    // The window object that lives as long as the window.
    virtual CWnd& wrapper() = 0;

    static ManagedWindow* from(HWND hWnd);
};

// The window class of a window, as GetClassNameA names it: "Edit", "Static", "Button" or
// "#32770" for a dialog. Returns the number of characters copied.
int GetClassNameA(HWND hWnd, char* className, int maxCount);

// How the platform's own parts deliver messages to a window object's handlers.
struct WindowMessages {
    static HBRUSH CtlColor(CWnd& parent, CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
        return parent.OnCtlColor(pDC, pWnd, nCtlColor);
    }
    static BOOL EraseBkgnd(CWnd& wnd, CDC* pDC) { return wnd.OnEraseBkgnd(pDC); }
    static BOOL Command(CWnd& wnd, UINT nID, int nCode) { return wnd.OnCmdMsg(nID, nCode); }
};

}  // namespace dravolin::platform
