#pragma once

#include "platform/Afx.h"
#include "platform/Wnd.h"

#include <string>
#include <string_view>

namespace dravolin::platform {

// The application object. Exactly one exists; its constructor makes it the current one.
class CWinApp {
public:
    CWinApp();
    virtual ~CWinApp();
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    virtual BOOL InitInstance();
    virtual int ExitInstance();
    // The application's share of command routing; TRUE when handled. Handles nothing.
    virtual BOOL OnCmdMsg(UINT nID, int nCode);
    // Opens the help page in the browser, or says "Failed to launch help.".
    void OnHelp();

    CWnd* m_pMainWnd = nullptr;
    // The help page; empty: <program>.html beside the program, else ../share/<program>/.
    std::string m_pszHelpFilePath;
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
// The program file's name without folder and extension: the title of message boxes.
std::string AfxGetAppName();
// A message box with one OK button, modal to the active window; without an icon in nType
// it shows the warning icon. Returns IDOK.
int AfxMessageBox(std::string_view text, UINT nType = MB_OK);
// The same, owned by and modal to pOwner.
int AfxMessageBox(CWnd* pOwner, std::string_view text, UINT nType = MB_OK);

}  // namespace dravolin::platform
