#pragma once

#include "platform/Afx.h"
#include "platform/DataExchange.h"
#include "platform/DialogTemplate.h"
#include "platform/Wnd.h"

namespace dravolin::platform {

class DialogWindow;

// A dialog built from a template in dialog units, modal (DoModal) or modeless (Create).
class CDialog : public CWnd {
public:
    explicit CDialog(const DialogTemplate& dlgTemplate, CWnd* pParentWnd = nullptr);
    ~CDialog() override;

    // Builds the window, initialises it, shows it centred and runs it until EndDialog;
    // destroys the window and returns EndDialog's result, or -1 if it could not be shown.
    virtual INT_PTR DoModal();
    // The same without the modal loop: the window stays until the dialog object goes.
    BOOL Create();
    void EndDialog(int nResult);
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);
    // The command that Enter sends, wherever the focus is.
    void SetDefID(UINT nID) { m_defId = nID; }
    UINT GetDefID() const { return m_defId; }
    const DialogTemplate& GetTemplate() const { return m_template; }

protected:
    // Writes all fields; TRUE puts the focus on the first tab stop with its text selected.
    virtual BOOL OnInitDialog();
    virtual void DoDataExchange(CDataExchange* pDX);
    virtual void OnOK();
    virtual void OnCancel();
    // IDOK and IDCANCEL; every other command goes on to the application.
    BOOL OnCmdMsg(UINT nID, int nCode) override;

private:
    bool CreateDialogWindow();
    void InitDialog();
    void DestroyWindow();

    const DialogTemplate& m_template;
    CWnd* m_pParentWnd;
    UINT m_defId = IDOK;
    DialogWindow* m_window = nullptr;
};

}  // namespace dravolin::platform
