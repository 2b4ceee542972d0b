#pragma once

#include "platform/Afx.h"
#include "platform/Wnd.h"

#include <string>
#include <vector>

namespace dravolin::platform {

// One run of a dialog's data exchange, in one direction.
class CDataExchange {
public:
    CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate) : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}

    // The control with this id, noted as the one a failure points at.
    HWND PrepareCtrl(int nIDC);
    HWND PrepareEditCtrl(int nIDC);
    // After the failure's message: focus the noted control, select its whole text, and stop
    // the exchange (UpdateData returns FALSE).
    [[noreturn]] void Fail();

    BOOL m_bSaveAndValidate;  // TRUE: controls into fields; FALSE: fields into controls
    CWnd* m_pDlgWnd;
    int m_idLastControl = 0;
    BOOL m_bEditLastControl = FALSE;
    // When set, receives the id of every control the exchange prepares, in order: the
    // order is behaviour, and this lets it be checked from outside.
    std::vector<int>* m_pTrace = nullptr;
};

// Field texts follow the calculator's field rules: see text/FieldText.h. Writing
// leaves a control alone when its text would not change (unless the text is 256 characters
// or longer); a failed read shows the kind's message and calls Fail.
void DDX_Text(CDataExchange* pDX, int nIDC, int& value);
void DDX_Text(CDataExchange* pDX, int nIDC, long& value);
void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value);
void DDX_Text(CDataExchange* pDX, int nIDC, double& value);
void DDX_Text(CDataExchange* pDX, int nIDC, std::string& value);
// A check state: 0, 1 or 2; written values outside 0-2 become 0, in the field too.
void DDX_Check(CDataExchange* pDX, int nIDC, int& value);
// Attaches rControl to the control at the first exchange; later exchanges do nothing.
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);

}  // namespace dravolin::platform
