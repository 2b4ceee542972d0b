#pragma once

#include "platform/WinApp.h"

namespace dravolin::app {

// Shows the calculator as the modal main window; the program ends when it closes.
class CSimulatorApp : public platform::CWinApp {
public:
    CSimulatorApp() = default;
    ~CSimulatorApp() override = default;

    platform::BOOL InitInstance() override;
    // ID_HELP goes to CWinApp::OnHelp.
    platform::BOOL OnCmdMsg(platform::UINT nID, int nCode) override;
};

// The one application object, constructed before the program's entry runs.
extern CSimulatorApp theApp;

}  // namespace dravolin::app
