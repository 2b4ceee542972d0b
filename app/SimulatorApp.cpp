#include "app/SimulatorApp.h"

#include "ui/SimulatorDlg.h"

namespace dravolin::app {

using namespace platform;

CSimulatorApp theApp;

BOOL CSimulatorApp::InitInstance() {
    ui::CSimulatorDlg dlg;
    m_pMainWnd = &dlg;
    dlg.DoModal();
    // The dialog object ends with this scope; nothing may point at it afterwards.
    m_pMainWnd = nullptr;
    return FALSE;
}

BOOL CSimulatorApp::OnCmdMsg(UINT nID, int nCode) {
    if (nID == ID_HELP) {
        OnHelp();
        return TRUE;
    }
    return CWinApp::OnCmdMsg(nID, nCode);
}

}  // namespace dravolin::app
